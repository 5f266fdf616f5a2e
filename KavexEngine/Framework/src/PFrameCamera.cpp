/*
 * Fills in a camera's orthographic projection and derives its view and view-projection matrices
 * from its world matrix. The projection has to be up to date before UpdateCameraViewProjection
 * runs, because the product reads it.
 */
#include "Kavex/Framework/PFrameCamera.h"

#include "Kavex/Rendering/PWorldMatrix.h"

void SetOrthographicProjection(PCameraOrthographic& c, float w, float h) {
  // m_height is half the full height: 800 by 600 gives 300 and an aspect of about 1.333. Both
  // fields are stored first because the projection call is passed nothing but its output matrix.
  c.m_height = h / 2.0f;
  c.m_aspect = w / h;
  c.orthographicProjection(c.m_projectionMatrix);
}

void UpdateCameraViewProjection(PCamera& c) {
  PMatrix4 world;
  if (c.m_localToWorldMatrix)
    c.m_localToWorldMatrix->toMatrix4(world);
  else
    SetMatrix4Identity(world);
  // Column-major: element (row, column) at 4 * column + row.
  auto r = [&world](int row, int col) { return world.m_elements[col * 4 + row]; };
  const float det = r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) -
                    r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
                    r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
  // A singular matrix gets a zero inverse instead of a division by zero.
  const float inv = det != 0.0f ? 1.0f / det : 0.0f;
  float ri[3][3];
  ri[0][0] = (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) * inv;
  ri[0][1] = (r(0, 2) * r(2, 1) - r(0, 1) * r(2, 2)) * inv;
  ri[0][2] = (r(0, 1) * r(1, 2) - r(0, 2) * r(1, 1)) * inv;
  ri[1][0] = (r(1, 2) * r(2, 0) - r(1, 0) * r(2, 2)) * inv;
  ri[1][1] = (r(0, 0) * r(2, 2) - r(0, 2) * r(2, 0)) * inv;
  ri[1][2] = (r(0, 2) * r(1, 0) - r(0, 0) * r(1, 2)) * inv;
  ri[2][0] = (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0)) * inv;
  ri[2][1] = (r(0, 1) * r(2, 0) - r(0, 0) * r(2, 1)) * inv;
  ri[2][2] = (r(0, 0) * r(1, 1) - r(0, 1) * r(1, 0)) * inv;
  PMatrix4 view;
  for (int i = 0; i < 3; ++i) {
    float translation = 0.0f;
    for (int k = 0; k < 3; ++k) {
      view.m_elements[k * 4 + i] = ri[i][k];
      // The view translation is minus the inverse rotation times the position, so with no rotation
      // a camera at (0, 0, 5) gets (0, 0, -5).
      translation -= ri[i][k] * r(k, 3);
    }
    view.m_elements[12 + i] = translation;
  }
  view.m_elements[15] = 1.0f;
  PWorldMatrix packed;
  packed.setMatrix(view);
  c.m_viewMatrix = packed.m_matrix;
  const float* p = c.m_projectionMatrix.m_elements;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      // Projection times view, using the full 4x4 view rather than the packed copy stored in the
      // camera.
      for (int k = 0; k < 4; ++k) sum += p[k * 4 + row] * view.m_elements[col * 4 + k];
      c.m_viewProjectionMatrix.m_elements[col * 4 + row] = sum;
    }
}
