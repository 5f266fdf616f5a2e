#pragma once
// Performing actions: a function action calls its function with its
// arguments' values, a code action runs its code with the arguments in
// ARGUMENT; a question answers true or false (negated by its not flag).
#include "objects/Action.h"

namespace tarvo {

class CINSTANCE;

// Performing, with self and other already chosen by the applies-to setting.
void PERFORM_ACTION_NORMAL(CINSTANCE* self, CINSTANCE* other, CACTION& action);
bool PERFORM_ACTION_QUESTION(CINSTANCE* self, CINSTANCE* other, CACTION& action);
void PERFORM_ACTION_NORMAL_CODE(CINSTANCE* self, CINSTANCE* other, CACTION& action);
bool PERFORM_ACTION_QUESTION_CODE(CINSTANCE* self, CINSTANCE* other, CACTION& action);

// Runs each library initialisation text (LIBCODE) once for a temporary
// instance; always true.
bool LIBRARY_EXECUTE_INITCODE();

}  // namespace tarvo
