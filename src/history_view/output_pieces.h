// The history's outputs written a piece at a time: a million rows are one write every 64 KiB,
// not one a row, and never held whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pelmora {

// Where an output goes, a piece at a time.
using OutputSink = std::function<void(std::string_view)>;

// Text appended to `text()`, handed to the sink whenever it has grown past a piece, and at the
// end by Finish.
class OutputPieces {
 public:
  explicit OutputPieces(const OutputSink& write) : write_(write) {}

  std::string& text() { return text_; }
  // After a whole line (or more) was appended: hands the text on once it is a piece.
  void LineDone() {
    if (text_.size() >= kPieceSize) Finish();
  }
  // Hands on what is left.
  void Finish() {
    if (!text_.empty()) write_(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kPieceSize = 64 * 1024;
  const OutputSink& write_;
  std::string text_;
};

}  // namespace pelmora
