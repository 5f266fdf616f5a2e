#pragma once
// Camera record of the renderer: inverse view transform (3 x 4), projection
// and view-projection (4 x 4, column-major), an optional 3 x 4 world
// transform (rows: the 3 x 3 rotation-and-scale part with the translation in
// the fourth column; null = identity), near, far, half height, aspect.

struct PFrameCamera {
  float m_inverseView[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  float m_projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float m_viewProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float* m_worldTransform = nullptr;
  float m_near = 0.1f;
  float m_far = 10000.0f;
  float m_halfHeight = 0.0f;
  float m_aspect = 0.0f;
};

// Orthographic projection centred on the origin for a view of w x h:
// m0 = 2/w, m5 = 2/h, m10 = 2/(near-far), m14 = (near+far)/(near-far), m15 = 1.
void SetOrthographicProjection(PFrameCamera& camera, float width, float height);

// Inverse view := inverse of the world transform; view-projection :=
// projection x inverse view.
void UpdateCameraViewProjection(PFrameCamera& camera);
