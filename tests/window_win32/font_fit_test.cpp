// The label's font on systems that map its face to something else. Each run of this program has a
// Wine prefix of its own in which 黑体 and SimHei stand for one face (run_font_fit_tests.sh; CTest
// runs a row per face): a face like 黑体 itself, taller ones like those an English Windows hands
// back, one without Latin letters. Whatever the face, the label must draw every report with real
// glyphs and show all five lines of the longest full report. PELMORA_LABEL_LINE is the row's line
// height at 16 px, PELMORA_LABEL_REQUEST whether its face is expected to be kept ("kept") or
// replaced ("replaced").
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/codepage.h"
#include "expected_reports.h"
#include "font_checks.h"
#include "query/report.h"
#include "win/com.h"
#include "win/handles.h"
#include "window/font_fallback_win32.h"
#include "window/main_window_win32.h"
#include "window_scenarios.h"

namespace pelmora {
namespace {

struct Report {
  const char* what;
  std::wstring text;
};

// Every kind of report, with the service's player and with the widest numbers.
std::vector<Report> Reports() {
  const PlayerRecord player = RecordWithEvery(321, "1368");
  const PlayerRecord largest = LargestRecord();
  const PlayerRecord smallest = SmallestRecord();
  return {
      {"full", WideOf(BuildReport("Quillfen", player, ReportLayout::kFull))},
      {"full, largest numbers", WideOf(BuildReport("Quillfen", largest, ReportLayout::kFull))},
      {"full, smallest numbers", WideOf(BuildReport("Quillfen", smallest, ReportLayout::kFull))},
      {"power only", WideOf(BuildReport("Quillfen", player, ReportLayout::kPowerOnly))},
      {"no response", WideOf(BuildReport("Quillfen", FailedRecord(LookupOutcome::kNoResponse),
                                         ReportLayout::kFull))},
      {"not found", WideOf(BuildReport("Quillfen", FailedRecord(LookupOutcome::kNotFound),
                                       ReportLayout::kFull))},
      {"any typed name", WideOf(BuildReport(PrintableAscii(), player, ReportLayout::kPowerOnly))},
  };
}

class LabelFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing is looked up: the host is never asked.
    window_ = std::make_unique<MainWindow>("127.0.0.1:9");
    ASSERT_TRUE(window_->IsOpen());
    label_ = window_->native().ControlHandle(Control::标签1);
    font_ = reinterpret_cast<HFONT>(SendMessageW(label_, WM_GETFONT, 0, 0));
    ASSERT_NE(font_, nullptr);
    GetClientRect(label_, &client_);
    LOGFONTW asked{};
    GetObjectW(font_, sizeof(asked), &asked);
    std::cout << "label font: asked as " << Utf8Of(asked.lfFaceName) << ", drawn in "
              << FaceOf(font_) << " with " << LineHeight(font_) << "-px lines\n";
  }

  std::unique_ptr<MainWindow> window_;
  HWND label_ = nullptr;
  HFONT font_ = nullptr;
  RECT client_{};
};

// The row is set up as it says: 黑体 draws the lines PELMORA_LABEL_LINE names.
TEST(LabelFontRowTest, TheRowsFaceStandsForTheLabelsFace) {
  const char* line = std::getenv("PELMORA_LABEL_LINE");
  ASSERT_NE(line, nullptr) << "name the row's line height in PELMORA_LABEL_LINE";
  const LOGFONTW request = LabelLikeRequest(L"黑体");
  const Font requested(CreateFontIndirectW(&request));
  EXPECT_EQ(LineHeight(requested.get()), std::atoi(line)) << "黑体 is drawn in another face";
}

TEST_F(LabelFontTest, DrawsEveryReportWithRealGlyphs) {
  for (const Report& report : Reports()) {
    EXPECT_EQ(MissingGlyphs(font_, report.text), "")
        << report.what << ": no glyph in " << FaceOf(font_);
  }
}

TEST_F(LabelFontTest, ShowsEveryLineOfEveryReport) {
  for (const Report& report : Reports()) {
    const int height = DrawnHeight(font_, report.text, client_.right);
    EXPECT_LE(height, client_.bottom) << report.what << ": " << height << " px of text in the "
                                      << client_.bottom << "-px label, drawn in " << FaceOf(font_);
  }
}

// Only the face may change: the height and every other field stay as described. Where the
// system's face for 黑体 serves, it is kept.
TEST_F(LabelFontTest, KeepsTheRequestButMaybeItsFace) {
  LOGFONTW got{};
  ASSERT_NE(GetObjectW(font_, sizeof(got), &got), 0);
  const std::string face = Utf8Of(got.lfFaceName);
  const char* expected = std::getenv("PELMORA_LABEL_REQUEST");
  ASSERT_NE(expected, nullptr) << "name the row's expectation in PELMORA_LABEL_REQUEST";
  if (std::string_view(expected) == "kept") {
    EXPECT_EQ(face, "黑体");
  } else {
    EXPECT_NE(face, "黑体") << "the face the system gives for 黑体 was kept";
    EXPECT_NE(face, "SimHei") << "SimHei is the same face as 黑体 here";
  }
  EXPECT_EQ(got.lfHeight, -16);
  EXPECT_EQ(got.lfWidth, 0);
  EXPECT_EQ(got.lfEscapement, 0);
  EXPECT_EQ(got.lfOrientation, 0);
  EXPECT_EQ(got.lfWeight, 400);
  EXPECT_EQ(got.lfItalic, 0);
  EXPECT_EQ(got.lfUnderline, 0);
  EXPECT_EQ(got.lfStrikeOut, 0);
  EXPECT_EQ(got.lfCharSet, 134);
  EXPECT_EQ(got.lfOutPrecision, 3);
  EXPECT_EQ(got.lfClipPrecision, 2);
  EXPECT_EQ(got.lfQuality, 1);
  EXPECT_EQ(got.lfPitchAndFamily, 2);
}

// CreateFontFor itself, on faces every test prefix has: AR PL UMing CN and TW (16-px lines),
// WenQuanYi Micro Hei (19 px, every glyph) and Droid Sans Fallback (21 px, no Latin letters).
std::wstring FaceNameOf(HFONT font) {
  LOGFONTW got{};
  GetObjectW(font, sizeof(got), &got);
  return got.lfFaceName;
}

TEST(CreateFontForTest, PicksAFaceThatCoversAndFits) {
  const std::wstring characters =
      Wide("Quillfen0123456789-+=/()赞基础分胜率场战斗力单排双的资料信息：");
  const std::vector<std::wstring> texts = {
      WideOf(BuildReport("Quillfen", SmallestRecord(), ReportLayout::kFull))};
  const std::wstring_view preferTw[] = {L"AR PL UMing TW"};
  // The report's score line starts with a word of 47 digits and signs: 378 px in AR PL UMing,
  // 407 px in WenQuanYi Micro Hei, wider than the 328-px label in both (and 376 px in the 21-px
  // face of one test prefix, whose lines run 19 px past an 86-px box).
  const struct {
    const char* what;
    const wchar_t* face;
    int width, height;  // of the box the texts must fit (no height: no texts)
    std::span<const std::wstring_view> preferred;
    const wchar_t* chosen;  // the face asked for in the font returned
  } cases[] = {
      {"a face that covers and fits is kept", L"AR PL UMing CN", 400, 86, {}, L"AR PL UMing CN"},
      {"the preferred faces come first", L"WenQuanYi Micro Hei", 400, 86, preferTw,
       L"AR PL UMing TW"},
      {"then the installed ones, in the system's order",
       L"WenQuanYi Micro Hei",
       400,
       86,
       {},
       L"AR PL UMing CN"},
      {"too tall, and without Latin letters",
       L"Droid Sans Fallback",
       400,
       86,
       {},
       L"AR PL UMing CN"},
      // Five lines never fit 40 px: covering wins, then the least overflow (16-px lines).
      {"where nothing fits, the best-covering face",
       L"Droid Sans Fallback",
       400,
       40,
       {},
       L"AR PL UMing CN"},
      {"where nothing fits, a covering request is kept",
       L"AR PL UMing TW",
       400,
       40,
       {},
       L"AR PL UMing TW"},
      // Its lines fit the height only because the wide word is not wrapped: the word is cut.
      {"a word wider than the box gives way to a face where it fits",
       L"WenQuanYi Micro Hei",
       390,
       200,
       {},
       L"AR PL UMing CN"},
      {"where no face fits the word, the least overflow",
       L"WenQuanYi Micro Hei",
       328,
       86,
       {},
       L"AR PL UMing CN"},
      {"where no face fits the word, a request with the least overflow is kept",
       L"AR PL UMing TW",
       328,
       86,
       {},
       L"AR PL UMing TW"},
      {"nothing to fit: glyphs alone decide",
       L"WenQuanYi Micro Hei",
       328,
       0,
       {},
       L"WenQuanYi Micro Hei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LOGFONTW request = LabelLikeRequest(c.face);
    const FontNeeds needs{
        characters,
        c.height > 0 ? std::span<const std::wstring>(texts) : std::span<const std::wstring>(),
        c.width, c.height};
    Font chosen = CreateFontFor(request, needs, c.preferred);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(Utf8Of(FaceNameOf(chosen.get())), Utf8Of(c.chosen)) << FaceOf(chosen.get());
    EXPECT_EQ(MissingGlyphs(chosen.get(), characters), "");
    LOGFONTW got{};
    ASSERT_NE(GetObjectW(chosen.get(), sizeof(got), &got), 0);
    lstrcpynW(got.lfFaceName, request.lfFaceName, LF_FACESIZE);
    EXPECT_EQ(std::memcmp(&got, &request, sizeof(got)), 0) << "a field other than the face changed";
  }
}

}  // namespace
}  // namespace pelmora

int main(int argc, char** argv) {
  // The window needs COM on its thread, as in the program.
  const pelmora::ComScope ole(pelmora::ComKind::kOle);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
