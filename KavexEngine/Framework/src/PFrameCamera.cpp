#include "Kavex/Framework/PFrameCamera.h"

void SetOrthographicProjection(PFrameCamera& c, float w, float h) {
  c.m_halfHeight = h / 2.0f;
  c.m_aspect = w / h;
  for (float& m : c.m_projection) m = 0.0f;
  c.m_projection[0] = 2.0f / w;
  c.m_projection[5] = 2.0f / h;
  c.m_projection[10] = 2.0f / (c.m_near - c.m_far);
  c.m_projection[14] = (c.m_near + c.m_far) / (c.m_near - c.m_far);
  c.m_projection[15] = 1.0f;
}

void UpdateCameraViewProjection(PFrameCamera& c) {
  static const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const float* t = c.m_worldTransform ? c.m_worldTransform : kIdentity;
  // Row-major 3 x 4: R in columns 0-2, translation in column 3.
  auto r = [t](int row, int col) { return t[row * 4 + col]; };
  const float det = r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) -
                    r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
                    r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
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
  float m[4][4] = {};
  for (int i = 0; i < 3; ++i) {
    float translation = 0.0f;
    for (int k = 0; k < 3; ++k) {
      m[i][k] = ri[i][k];
      translation -= ri[i][k] * r(k, 3);
    }
    m[i][3] = translation;
    for (int k = 0; k < 4; ++k) c.m_inverseView[i * 4 + k] = m[i][k];
  }
  m[3][3] = 1.0f;
  // Column-major product: vp[col * 4 + row] = sum_k p[k * 4 + row] * m[k][col].
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += c.m_projection[k * 4 + row] * m[k][col];
      c.m_viewProjection[col * 4 + row] = sum;
    }
}
