#pragma once

#include "platform/render/FrameStats.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace citybus {

// One line per frame, for tools: `FRAME_MS GAME_CPU_MS DRAW_CALLS TRIANGLES`, space-separated,
// milliseconds with three decimals. Each line reaches the file when the frame is written, so a
// killed run keeps every frame it showed.
class FrameStatsFile {
public:
  // Creates or truncates the file. Throws std::runtime_error naming the file and the reason when
  // it cannot be opened for writing.
  explicit FrameStatsFile(const std::filesystem::path& path);

  // A failed write is logged once; the game goes on without the rest of the lines.
  void Write(const FrameStats& stats);

  static std::string Line(const FrameStats& stats);

private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::filesystem::path path_;
  std::unique_ptr<std::FILE, Closer> file_;
  bool failed_ = false;
};

} // namespace citybus
