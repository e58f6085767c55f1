// Sharp scaling of a frame to its rectangle in a window, in one pass: whole blocks per pixel, blended only where two blocks meet.
#pragma once

#include <array>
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
  std::vector<int> column_source;         // per output column
  std::vector<std::uint16_t> column_mix;  // weight of the next source column, 0..256
  std::vector<int> row_source;
  std::vector<std::uint16_t> row_mix;
  std::vector<std::uint32_t> line;  // scratch: one blended source row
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

// The scaled picture as colour numbers, for a new palette: each kind of
// output row (one source row, or two blended by one weight) as runs of output
// pixels made of the same colour numbers with the same weights, so that a
// palette change only looks up each run's colour again and writes the runs
// whose colour changed. Kinds are made when first needed and forgotten where
// the source's colour numbers change.
struct ScaledRuns {
  struct Run {
    std::uint16_t first = 0, count = 0;
    std::array<std::uint8_t, 4> numbers{};  // left, right of the upper source row; of the lower
    std::uint16_t column_mix = 0;
    std::uint32_t colour = 0;
  };
  struct Kind {
    int source = 0;
    std::uint16_t row_mix = 0;
    bool made = false;
    bool used = false;  // in this recolouring
    std::vector<Run> runs;
    std::vector<std::uint16_t> changed;  // the runs whose colour this recolouring changed
  };
  std::vector<Kind> kinds;
  std::vector<int> kind_of_row;  // per output row
};

// Prepares the kinds of row for the scaler as set up (nothing made yet).
void SetUpRuns(ScaledRuns& runs, const SharpScaler& scaler);
// The source rows [top, bottom) were drawn anew: their runs are made again when next needed.
void ForgetRuns(ScaledRuns& runs, int top, int bottom);
// Writes the whole picture again for a new palette, where it changed: out as
// for ScaleRows; indices and palette as in a kept frame, whose colour numbers
// are those the output shows.
void Recolour(const SharpScaler& scaler, ScaledRuns& runs, const std::uint8_t* indices,
              const std::array<std::uint32_t, 256>& palette, std::uint32_t* out, int pitch);

}  // namespace host
