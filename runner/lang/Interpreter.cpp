#include "lang/Interpreter.h"

#include <array>
#include <vector>

#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "instances/Instance.h"
#include "instances/InstanceList.h"
#include "lang/Errors.h"
#include "lang/LangHooks.h"
#include "lang/NameTables.h"
#include "lang/Tokens.h"
#include "lang/VariableAccess.h"

namespace tarvo {

namespace {

int32_t g_nesting = 0;

class Interpreter {
public:
    explicit Interpreter(RENV& env) : env_(env) {}

    int32_t program(const RTOKEN& node, RVALUE& result);
    int32_t expression(const RTOKEN& node, RVALUE& result);

private:
    int32_t report(int32_t position, const std::string& message) {
        CODE_REPORT_ERROR(env_.code, position, message);
        return RESULT_ERROR;
    }

    int32_t block(const RTOKEN& node, RVALUE& result);
    int32_t statement(const RTOKEN& node, RVALUE& result);
    int32_t ifStatement(const RTOKEN& node, RVALUE& result);
    int32_t whileStatement(const RTOKEN& node, RVALUE& result);
    int32_t doStatement(const RTOKEN& node, RVALUE& result);
    int32_t forStatement(const RTOKEN& node, RVALUE& result);
    int32_t repeatStatement(const RTOKEN& node, RVALUE& result);
    int32_t withStatement(const RTOKEN& node, RVALUE& result);
    int32_t doWith(CINSTANCE* instance, const RTOKEN& body, RVALUE& result);
    int32_t switchStatement(const RTOKEN& node, RVALUE& result);
    int32_t globalvar(const RTOKEN& node);
    int32_t assignment(const RTOKEN& node, RVALUE& result);
    int32_t function(const RTOKEN& node, RVALUE& result);
    int32_t variable(const RTOKEN& node, RVALUE& result);
    int32_t variableInfo(const RTOKEN& node, int32_t& instance, int32_t& id, int32_t& index);
    int32_t arrayIndex(const RTOKEN& node, int64_t& index);
    // Evaluates a condition; `isString` set when it is a string.
    int32_t condition(const RTOKEN& node, double& value, bool& isString);

    bool readVariable(int32_t instance, int32_t id, int32_t index, RVALUE& value);
    bool writeVariable(int32_t instance, int32_t id, int32_t index, const RVALUE& value);
    int32_t unknownVariable(const RTOKEN& node, int32_t id, int32_t index) {
        std::string message = "Unknown variable " + CODE_VARIABLE_FIND_NAME(id);
        if (index != 0) message += " or array index out of bounds";
        return report(node.position, message);
    }

    RENV& env_;
};

int32_t Interpreter::program(const RTOKEN& node, RVALUE& result) {
    if (node.kind == NODE_EMPTYPROGRAM) return RESULT_OK;
    if (node.kind == NODE_BLOCK) return block(node, result);
    return report(node.position, "This is not a program.");
}

int32_t Interpreter::block(const RTOKEN& node, RVALUE& result) {
    for (const RTOKEN& child : node.children) {
        int32_t r = statement(child, result);
        if (r != RESULT_OK) return r;
    }
    return RESULT_OK;
}

int32_t Interpreter::statement(const RTOKEN& node, RVALUE& result) {
    switch (node.kind) {
    case NODE_FUNCTION: return function(node, result);
    case TK_IF: return ifStatement(node, result);
    case TK_WHILE: return whileStatement(node, result);
    case TK_DO: return doStatement(node, result);
    case TK_FOR: return forStatement(node, result);
    case TK_REPEAT: return repeatStatement(node, result);
    case TK_WITH: return withStatement(node, result);
    case TK_SWITCH: return switchStatement(node, result);
    case TK_EXIT: return RESULT_EXIT;
    case TK_BREAK: return RESULT_BREAK;
    case TK_CONTINUE: return RESULT_CONTINUE;
    case TK_RETURN: {
        int32_t r = expression(node.children[0], result);
        return r == RESULT_ERROR ? RESULT_ERROR : RESULT_EXIT;
    }
    case TK_CASE: return report(node.position, "Case statement only allowed inside switch statement.");
    case TK_DEFAULT: return report(node.position, "Default statement only allowed inside switch statement.");
    case TK_VAR: return RESULT_OK;
    case TK_GLOBALVAR: return globalvar(node);
    case NODE_ASSIGNMENT: return assignment(node, result);
    case NODE_BLOCK: return block(node, result);
    default: return report(node.position, "Statement expected.");
    }
}

int32_t Interpreter::condition(const RTOKEN& node, double& value, bool& isString) {
    RVALUE v;
    int32_t r = expression(node, v);
    if (r != RESULT_OK) return r;
    isString = v.kind != VALUE_REAL;
    value = v.real;
    return RESULT_OK;
}

int32_t Interpreter::ifStatement(const RTOKEN& node, RVALUE& result) {
    double c = 0;
    bool isString = false;
    int32_t r = condition(node.children[0], c, isString);
    if (r != RESULT_OK) return r;
    if (isString) return report(node.children[0].position, "Expression expected");
    if (c > 0.5) return statement(node.children[1], result);
    if (node.count() > 2) return statement(node.children[2], result);
    return RESULT_OK;
}

int32_t Interpreter::whileStatement(const RTOKEN& node, RVALUE& result) {
    for (;;) {
        double c = 0;
        bool isString = false;
        int32_t r = condition(node.children[0], c, isString);
        if (r != RESULT_OK) return r;
        if (isString) return report(node.children[0].position, "Boolean expression expected");
        if (!(c >= 0.5)) return RESULT_OK;
        r = statement(node.children[1], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
    }
}

int32_t Interpreter::doStatement(const RTOKEN& node, RVALUE& result) {
    for (;;) {
        int32_t r = statement(node.children[0], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
        double c = 0;
        bool isString = false;
        r = condition(node.children[1], c, isString);
        if (r != RESULT_OK) return r;
        if (isString) return report(node.children[1].position, "Boolean expression expected");
        if (c >= 0.5) return RESULT_OK;
    }
}

int32_t Interpreter::forStatement(const RTOKEN& node, RVALUE& result) {
    int32_t r = statement(node.children[0], result);
    if (r != RESULT_OK) return r;
    for (;;) {
        double c = 0;
        bool isString = false;
        r = condition(node.children[1], c, isString);
        if (r != RESULT_OK) return r;
        if (isString) return report(node.children[1].position, "Expression expected");
        if (!(c >= 0.5)) return RESULT_OK;
        r = statement(node.children[3], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
        r = statement(node.children[2], result);
        if (r != RESULT_OK) return r;
    }
}

int32_t Interpreter::repeatStatement(const RTOKEN& node, RVALUE& result) {
    RVALUE count;
    int32_t r = expression(node.children[0], count);
    if (r != RESULT_OK) return r;
    if (count.kind != VALUE_REAL) return report(node.children[0].position, "Repeat count must be a number");
    const int64_t n = ROUND_INT64(count.real);
    for (int64_t k = 0; k < n; ++k) {
        r = statement(node.children[1], result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK && r != RESULT_CONTINUE) return r;
    }
    return RESULT_OK;
}

int32_t Interpreter::doWith(CINSTANCE* instance, const RTOKEN& body, RVALUE& result) {
    CINSTANCE* savedSelf = env_.self;
    CINSTANCE* savedOther = env_.other;
    env_.other = env_.self;
    env_.self = instance;
    int32_t r = statement(body, result);
    env_.self = savedSelf;
    env_.other = savedOther;
    return r;
}

int32_t Interpreter::withStatement(const RTOKEN& node, RVALUE& result) {
    RVALUE v;
    int32_t r = expression(node.children[0], v);
    if (r != RESULT_OK) return r;
    if (v.kind != VALUE_REAL) return report(node.children[0].position, "Object id expected");
    const int32_t selector = ROUND_INT32(v.real);
    const RTOKEN& body = node.children[1];

    auto single = [&](CINSTANCE* instance) {
        int32_t code = doWith(instance, body, result);
        return code == RESULT_CONTINUE ? RESULT_OK : code;
    };
    auto several = [&](const std::vector<CINSTANCE*>& instances) {
        for (CINSTANCE* instance : instances) {
            if (instance->marked) continue;
            int32_t code = doWith(instance, body, result);
            if (code == RESULT_BREAK) return RESULT_OK;
            if (code == RESULT_ERROR || code == RESULT_EXIT) return code;
        }
        return RESULT_OK;
    };

    switch (selector) {
    case SEL_SELF:
    case SEL_NONE_WRITTEN: return single(env_.self);
    case SEL_OTHER: return single(env_.other);
    case SEL_NOONE: return RESULT_OK;
    case SEL_GLOBAL: return report(node.position, "Cannot use global in with statement.");
    case SEL_LOCAL: return report(node.position, "Cannot use local in with statement.");
    case SEL_ALL: {
        // The instances are taken once, before the body runs.
        CINSTANCELIST& list = CURRENT_INSTANCES();
        std::vector<CINSTANCE*> all;
        all.reserve(static_cast<size_t>(list.COUNT()));
        for (int32_t i = 0; i < list.COUNT(); ++i) all.push_back(list.GET(i));
        return several(all);
    }
    default: break;
    }
    if (selector >= 100000) {
        CINSTANCELIST& list = CURRENT_INSTANCES();
        for (int32_t i = 0; i < list.COUNT(); ++i) {
            CINSTANCE* instance = list.GET(i);
            if (instance->id != selector) continue;
            if (instance->marked) return RESULT_OK;
            return single(instance);
        }
        return RESULT_OK;
    }
    return several(CURRENT_INSTANCES().OBJ_INSTANCES_RECURSIVE(selector));
}

int32_t Interpreter::switchStatement(const RTOKEN& node, RVALUE& result) {
    RVALUE value;
    int32_t r = expression(node.children[0], value);
    if (r != RESULT_OK) return r;
    const int32_t n = node.count();
    int32_t start = -1;
    for (int32_t k = 1; k < n && start < 0; ++k) {
        const RTOKEN& label = node.children[static_cast<size_t>(k)];
        if (label.kind == TK_DEFAULT) {
            start = k;
        } else if (label.kind == TK_CASE) {
            RVALUE c;
            if (expression(label.children[0], c) != RESULT_OK) return RESULT_ERROR;
            bool match = (value.kind == VALUE_REAL && c.kind == VALUE_REAL && value.real == c.real) ||
                         (value.kind == VALUE_STRING && value.str == c.str);
            if (match) start = k;
        }
    }
    if (start < 0) return RESULT_OK;
    for (int32_t k = start + 1; k < n; ++k) {
        const RTOKEN& child = node.children[static_cast<size_t>(k)];
        if (child.kind == TK_CASE || child.kind == TK_DEFAULT) continue;
        r = statement(child, result);
        if (r == RESULT_BREAK) return RESULT_OK;
        if (r != RESULT_OK) return r;
    }
    return RESULT_OK;
}

int32_t Interpreter::globalvar(const RTOKEN& node) {
    for (const RTOKEN& child : node.children) VARIABLE_GLOBAL_DECLARE(child.id);
    return RESULT_OK;
}

bool Interpreter::readVariable(int32_t instance, int32_t id, int32_t index, RVALUE& value) {
    switch (instance) {
    case SEL_LOCAL: return env_.locals && env_.locals->GETVAR(id, index, value);
    case SEL_NONE_WRITTEN:
        if (VARIABLE_GLOBAL_DECLARED(id)) return VARIABLE_GLOBAL_GETVAR(id, index, value);
        return VARIABLE_GETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_SELF: return VARIABLE_GETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_OTHER: return VARIABLE_GETVALUE_DIRECT(env_.other, id, index, value);
    case SEL_GLOBAL: return VARIABLE_GLOBAL_GETVAR(id, index, value);
    case SEL_NOONE: return false;
    default: return VARIABLE_GETVALUE(instance, id, index, value);
    }
}

bool Interpreter::writeVariable(int32_t instance, int32_t id, int32_t index, const RVALUE& value) {
    switch (instance) {
    case SEL_LOCAL:
        if (!env_.locals) env_.locals = std::make_unique<CVARIABLELIST>();
        env_.locals->SETVAR(id, index, value);
        return true;
    case SEL_NONE_WRITTEN:
        if (VARIABLE_GLOBAL_DECLARED(id)) {
            VARIABLE_GLOBAL_SETVAR(id, index, value);
            return true;
        }
        return VARIABLE_SETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_SELF: return VARIABLE_SETVALUE_DIRECT(env_.self, id, index, value);
    case SEL_OTHER: return VARIABLE_SETVALUE_DIRECT(env_.other, id, index, value);
    case SEL_GLOBAL: VARIABLE_GLOBAL_SETVAR(id, index, value); return true;
    case SEL_NOONE: return false;
    default: return VARIABLE_SETVALUE(instance, id, index, value);
    }
}

int32_t Interpreter::arrayIndex(const RTOKEN& node, int64_t& index) {
    RVALUE v;
    int32_t r = expression(node, v);
    if (r != RESULT_OK) return r;
    if (v.kind != VALUE_REAL) return report(node.position, "Wrong type of array index");
    index = ROUND_INT64(v.real);
    if (index < 0) return report(node.position, "Negative array index");
    if (index >= 32000) return report(node.position, "Array index >= 32000");
    return RESULT_OK;
}

int32_t Interpreter::variableInfo(const RTOKEN& node, int32_t& instance, int32_t& id, int32_t& index) {
    id = node.id;
    index = 0;
    if (node.kind == NODE_SIMPLEVARIABLE) {
        instance = node.index;
        return RESULT_OK;
    }
    RVALUE v;
    int32_t r = expression(node.children[0], v);
    if (r != RESULT_OK) return r;
    if (v.kind != VALUE_REAL) return report(node.children[0].position, "Wrong type of variable index");
    instance = ROUND_INT32(v.real);
    if (node.count() > 1) {
        int64_t first = 0;
        r = arrayIndex(node.children[1], first);
        if (r != RESULT_OK) return r;
        index = static_cast<int32_t>(first);
        if (node.count() > 2) {
            int64_t second = 0;
            r = arrayIndex(node.children[2], second);
            if (r != RESULT_OK) return r;
            index = static_cast<int32_t>(first * 32000 + second);
        }
    }
    return RESULT_OK;
}

int32_t Interpreter::variable(const RTOKEN& node, RVALUE& result) {
    int32_t instance = 0, id = 0, index = 0;
    int32_t r = variableInfo(node, instance, id, index);
    if (r != RESULT_OK) return r;
    if (readVariable(instance, id, index, result)) return RESULT_OK;
    if (OPTION_VARIABLEERRORS_SET()) {
        result.kind = VALUE_REAL;
        result.real = 0.0;
        return RESULT_OK;
    }
    return unknownVariable(node, id, index);
}

int32_t Interpreter::assignment(const RTOKEN& node, RVALUE& result) {
    const RTOKEN& target = node.children[0];
    int32_t instance = 0, id = 0, index = 0;
    int32_t r = variableInfo(target, instance, id, index);
    if (r != RESULT_OK) return r;
    RVALUE value;
    r = expression(node.children[1], value);
    if (r != RESULT_OK) return r;
    if (node.id == TK_ASSIGN) {
        result = std::move(value);
    } else {
        if (!readVariable(instance, id, index, result)) {
            if (OPTION_VARIABLEERRORS_SET()) {
                result.kind = VALUE_REAL;
                result.real = 0.0;
                return RESULT_OK;
            }
            return unknownVariable(target, id, index);
        }
        int32_t op = TK_PLUS;
        switch (node.id) {
        case TK_ADDASSIGN: op = TK_PLUS; break;
        case TK_SUBASSIGN: op = TK_MINUS; break;
        case TK_MULASSIGN: op = TK_TIMES; break;
        case TK_DIVASSIGN: op = TK_DIVIDE; break;
        case TK_ORASSIGN: op = TK_BITOR; break;
        case TK_ANDASSIGN: op = TK_BITAND; break;
        case TK_XORASSIGN: op = TK_BITXOR; break;
        default: return report(node.position, "Internal error: unknown binary operator.");
        }
        if (!PERFORMBINARYOPERATION(env_.code, node.position, op, result, value)) return RESULT_ERROR;
    }
    if (!writeVariable(instance, id, index, result)) return report(node.position, "Cannot assign to the variable");
    return RESULT_OK;
}

int32_t Interpreter::function(const RTOKEN& node, RVALUE& result) {
    std::array<RVALUE, 16> args;
    const int32_t argc = node.count() < 16 ? node.count() : 16;
    for (int32_t k = 0; k < argc; ++k) {
        int32_t r = expression(node.children[static_cast<size_t>(k)], args[static_cast<size_t>(k)]);
        if (r != RESULT_OK) return r;
    }
    const int32_t id = node.id;
    if (id < 0) {
        LOG_ERROR("Call of a function with the invalid id " + std::to_string(id) + " ignored.", "Interpret_Function");
        return RESULT_OK;
    }
    if (id < FUNCTION_SCRIPT_BASE) {
        if (id >= THE_NUMB() || !FUNCTION_ENTRY(id).routine) {
            LOG_ERROR("Call of the unknown built-in function " + std::to_string(id) + " ignored.", "Interpret_Function");
            return RESULT_OK;
        }
        result = FUNCTION_ENTRY(id).routine(env_.self, env_.other, argc, args.data());
        return RESULT_OK;
    }
    auto& hooks = LANG_HOOKS();
    if (id < FUNCTION_EXTENSION_BASE) {
        if (!hooks.scriptPerform) {
            LOG_ERROR("No script runner for script " + std::to_string(id - FUNCTION_SCRIPT_BASE) + ".",
                      "Interpret_Function");
            return RESULT_OK;
        }
        return hooks.scriptPerform(id - FUNCTION_SCRIPT_BASE, env_.self, env_.other, argc, args.data(), result)
                   ? RESULT_OK
                   : RESULT_ERROR;
    }
    if (!hooks.extensionFunctionPerform) {
        LOG_ERROR("No extension function runner for function " + std::to_string(id - FUNCTION_EXTENSION_BASE) + ".",
                  "Interpret_Function");
        return RESULT_OK;
    }
    return hooks.extensionFunctionPerform(id - FUNCTION_EXTENSION_BASE, env_.self, env_.other, argc, args.data(),
                                          result)
               ? RESULT_OK
               : RESULT_ERROR;
}

int32_t Interpreter::expression(const RTOKEN& node, RVALUE& result) {
    switch (node.kind) {
    case NODE_CONSTANT: result = node.value; return RESULT_OK;
    case NODE_FUNCTION: return function(node, result);
    case NODE_VARIABLE:
    case NODE_SIMPLEVARIABLE: return variable(node, result);
    case NODE_UNARY: {
        int32_t r = expression(node.children[0], result);
        if (r != RESULT_OK) return r;
        return PERFORMUNARYOPERATION(env_.code, node.children[0].position, node.id, result) ? RESULT_OK
                                                                                            : RESULT_ERROR;
    }
    case NODE_BINARY: {
        int32_t r = expression(node.children[0], result);
        if (r != RESULT_OK) return r;
        RVALUE right;
        r = expression(node.children[1], right);
        if (r != RESULT_OK) return r;
        return PERFORMBINARYOPERATION(env_.code, node.children[1].position, node.id, result, right) ? RESULT_OK
                                                                                                   : RESULT_ERROR;
    }
    default: return report(node.position, "(Sub-)expression expected.");
    }
}

}  // namespace

bool EXECUTE_NESTING_ENTER() {
    if (g_nesting >= EXECUTE_MAX_NESTING) return false;
    ++g_nesting;
    return true;
}

void EXECUTE_NESTING_LEAVE() {
    if (g_nesting > 0) --g_nesting;
}

int32_t EXECUTE_NESTING() { return g_nesting; }

bool EXECUTEIT(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    G_CODE_ERROR_OCCURED = false;
    if (!code->compiled) {
        CODE_REPORT_ERROR(code, 0, "Internal Error: Executing non-compiled code.");
        return false;
    }
    if (code->kind == CODE_KIND_CONSTANT) {
        result = code->value;
        return true;
    }
    if (!self || !other) {
        CODE_REPORT_ERROR(code, 0, "Internal Error: Executing code for nil instance.");
        return false;
    }
    if (!EXECUTE_NESTING_ENTER()) {
        CODE_REPORT_ERROR(code, 0, "Script recursion too deep.");
        return false;
    }
    RENV env;
    env.self = self;
    env.other = other;
    env.code = code;
    Interpreter interpreter(env);
    int32_t r = code->kind == CODE_KIND_EXPRESSION ? interpreter.expression(code->tree, result)
                                                    : interpreter.program(code->tree, result);
    EXECUTE_NESTING_LEAVE();
    return r != RESULT_ERROR;
}

bool CODE_EXECUTE(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    if (EXECUTEIT(self, other, code, result)) return true;
    ERROR_SHOW_ACTION(CODE_ERROR_STRING, false);
    G_CODE_ERROR_OCCURED = false;
    return false;
}

bool CODE_EXECUTE_SPECIAL(CINSTANCE* self, CINSTANCE* other, const CCODE* code, RVALUE& result) {
    if (EXECUTEIT(self, other, code, result)) return true;
    result.kind = VALUE_STRING;
    result.str = "ERROR";
    return false;
}

}  // namespace tarvo
