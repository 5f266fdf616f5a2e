#pragma once
// The registration routines of the graphics, 3D, action and resource
// libraries, and the parts of each that its own file registers. A library's
// routine calls its parts in this order, which fixes the ids.

namespace tarvo {

// Graphics: display, colour, texture, tile and surface built-ins.
void INITGRAPHICFUNCTIONS();
void GRAPHIC_ADD_DISPLAY_FUNCTIONS();
void GRAPHIC_ADD_COLOUR_FUNCTIONS();
void GRAPHIC_ADD_TEXTURE_FUNCTIONS();
void GRAPHIC_ADD_TILE_FUNCTIONS();
void GRAPHIC_ADD_SURFACE_FUNCTIONS();

// 3D mode, primitives, shapes, lights, models and transforms.
void INIT3DFUNCTIONS();

// Actions: motion and objects, questions and score, drawing, particles and CD.
void INITACTIONFUNCTIONS();
void ACTION_ADD_MOTION_FUNCTIONS();
void ACTION_ADD_QUESTION_FUNCTIONS();
void ACTION_ADD_DRAWING_FUNCTIONS();

// Resources: sprites and backgrounds, sounds, fonts, scripts and time lines,
// paths, objects and rooms.
void INITRESOURCEFUNCTIONS();
void RESOURCE_ADD_SPRITE_FUNCTIONS();
void RESOURCE_ADD_SOUND_FUNCTIONS();
void RESOURCE_ADD_PATH_FUNCTIONS();
void RESOURCE_ADD_OBJECT_FUNCTIONS();

// Appended to the interaction library: messages, menus, dialogs, splash
// screens and high scores.
void INTERACTION_ADD_DIALOG_FUNCTIONS();

// Appended to the miscellaneous library: external calls, the clipboard,
// dates and the rest.
void MISC_ADD_OTHER_FUNCTIONS();

}  // namespace tarvo
