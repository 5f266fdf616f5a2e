#pragma once
// Token kinds of the ZDR lexer, shared by the token conversion, the parser,
// the tree and the operators (operator numbers are these token kinds).
#include <cstdint>

namespace tarvo {

enum TokenKind : int32_t {
    TK_END = -2,
    TK_INVALID = -1,
    TK_NAME = 0,
    TK_NUMBER = 1,
    TK_STRING = 2,
    // Typed kinds produced by the token conversion.
    TK_CONSTANT = 5,
    TK_FUNCTION = 6,
    TK_VARIABLE = 7,
    // Keywords and braces.
    TK_BEGIN = 11,
    TK_ENDBLOCK = 12,
    TK_IF = 13,
    TK_THEN = 14,
    TK_ELSE = 15,
    TK_WHILE = 16,
    TK_DO = 17,
    TK_FOR = 18,
    TK_UNTIL = 19,
    TK_REPEAT = 20,
    TK_EXIT = 21,
    TK_BREAK = 22,
    TK_CONTINUE = 23,
    TK_WITH = 24,
    TK_RETURN = 25,
    TK_SWITCH = 26,
    TK_CASE = 27,
    TK_DEFAULT = 28,
    TK_VAR = 29,
    TK_GLOBALVAR = 30,
    // Assignment and punctuation.
    TK_ASSIGN = 101,
    TK_ADDASSIGN = 102,
    TK_SUBASSIGN = 103,
    TK_MULASSIGN = 104,
    TK_DIVASSIGN = 105,
    TK_LPAREN = 106,
    TK_RPAREN = 107,
    TK_SEMICOLON = 108,
    TK_COMMA = 109,
    TK_LBRACKET = 110,
    TK_RBRACKET = 111,
    TK_DOT = 112,
    TK_COLON = 113,
    TK_ORASSIGN = 114,
    TK_ANDASSIGN = 115,
    TK_XORASSIGN = 116,
    // Operators.
    TK_AND = 201,
    TK_OR = 202,
    TK_NOT = 203,
    TK_LESS = 204,
    TK_LESSEQUAL = 205,
    TK_EQUAL = 206,
    TK_NOTEQUAL = 207,
    TK_GREATEREQUAL = 208,
    TK_GREATER = 209,
    TK_PLUS = 210,
    TK_MINUS = 211,
    TK_TIMES = 212,
    TK_DIVIDE = 213,
    TK_DIV = 214,
    TK_MOD = 215,
    TK_XOR = 216,
    TK_BITOR = 217,
    TK_BITAND = 218,
    TK_BITXOR = 219,
    TK_BITNOT = 220,
    TK_SHIFTLEFT = 221,
    TK_SHIFTRIGHT = 222,
};

// Node kinds of the syntax tree that are not token kinds.
enum NodeKind : int32_t {
    NODE_EMPTYPROGRAM = -2,
    NODE_EMPTY = -1,
    NODE_CONSTANT = 5,
    NODE_FUNCTION = 6,
    NODE_VARIABLE = 7,
    NODE_SIMPLEVARIABLE = 8,
    NODE_ASSIGNMENT = 101,
    NODE_BLOCK = 1000,
    NODE_UNARY = 1010,
    NODE_BINARY = 1011,
};

// Instance selectors.
enum InstanceSelector : int32_t {
    SEL_SELF = -1,
    SEL_OTHER = -2,
    SEL_ALL = -3,
    SEL_NOONE = -4,
    SEL_GLOBAL = -5,
    SEL_NONE_WRITTEN = -6,
    SEL_LOCAL = -7,
};

}  // namespace tarvo
