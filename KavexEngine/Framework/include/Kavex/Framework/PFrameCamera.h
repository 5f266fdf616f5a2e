#pragma once
// The frame's cameras are the renderer's (PCamera, PCameraOrthographic);
// these are the two steps the render-target stacks apply to them.
#include "Kavex/Rendering/PCamera.h"

// Orthographic projection centred on the origin for a view of w x h: half
// height h / 2, aspect w / h, then the camera's own projection (2/w, 2/h,
// 2/(near-far), (near+far)/(near-far)).
void SetOrthographicProjection(PCameraOrthographic& camera, float width, float height);

// View := inverse of the camera's world matrix (identity without one);
// view-projection := projection x view.
void UpdateCameraViewProjection(PCamera& camera);
