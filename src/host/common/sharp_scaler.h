// Sharp scaling of a frame to its rectangle in a window, in one pass: whole blocks per pixel, blended only where two blocks meet.
#pragma once

#include <cstdint>
#include <vector>

#include "host/common/screen_fit.h"

namespace host {

// The same picture as enlarging by the whole factors of SharpPrescale (each
// pixel a block) and then scaling smoothly to the rectangle, without the
// enlarged copy: each output column (row) is one source column (row), or a
// blend of it and the next where the smooth scale falls between two blocks.
struct SharpScaler {
  int source_w = 0, source_h = 0;
  Rect picture;
  std::vector<int> column_source;          // per output column
  std::vector<std::uint16_t> column_mix;   // weight of the next source column, 0..256
  std::vector<int> row_source;
  std::vector<std::uint16_t> row_mix;
  std::vector<std::uint32_t> line;         // scratch: one blended source row
};

// Prepares the tables for a source of width x height shown in picture.
void SetUpScaler(SharpScaler& scaler, int width, int height, const Rect& picture);

// The output rows (relative to the picture's top) that source rows [top, bottom) reach.
struct OutputRows {
  int first = 0, last = 0;  // [first, last)
};
OutputRows RowsReached(const SharpScaler& scaler, int top, int bottom);

// Writes output rows [rows.first, rows.last) of the picture: out points at
// the picture's top left pixel, pitch is in pixels. Pixels are 0xRRGGBB.
void ScaleRows(SharpScaler& scaler, const std::uint32_t* source, std::uint32_t* out, int pitch, OutputRows rows);

}  // namespace host
