/*
 * Keeps one row of bits per layer and changes both mirrored bits together, so Collides can answer
 * from a single row.
 */
#include "platform/physics/LayerMatrix.h"

namespace citybus {

bool LayerMatrix::SetIgnored(int a, int b, bool ignore) {
  if (!Valid(a) || !Valid(b)) {
    return false;
  }
  if (ignore) {
    rows_[a] &= ~Bit(b);
    rows_[b] &= ~Bit(a);
  } else {
    rows_[a] |= Bit(b);
    rows_[b] |= Bit(a);
  }
  return true;
}

bool LayerMatrix::Collides(int a, int b) const {
  return Valid(a) && Valid(b) && (rows_[a] & Bit(b)) != 0;
}

} // namespace citybus
