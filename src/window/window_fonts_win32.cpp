#include "window/window_fonts_win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "query/report.h"
#include "win/wide_text.h"
#include "window/font_fallback_win32.h"

namespace pelmora {

namespace {

std::wstring WideOf(std::string_view gbk) {
  const std::u16string text = GbkToUtf16(gbk);
  return std::wstring(text.begin(), text.end());
}

static_assert(kNormalWeight == FW_NORMAL && kGb2312CharSet == GB2312_CHARSET &&
              kDefaultPrecision == OUT_DEFAULT_PRECIS && kDefaultPrecision == CLIP_DEFAULT_PRECIS &&
              kStrokeOutPrecision == OUT_STROKE_PRECIS &&
              kStrokeClipPrecision == CLIP_STROKE_PRECIS && kDefaultQuality == DEFAULT_QUALITY &&
              kDraftQuality == DRAFT_QUALITY && kDefaultPitch == (DEFAULT_PITCH | FF_DONTCARE) &&
              kVariablePitch == (VARIABLE_PITCH | FF_DONTCARE));

LOGFONTW LogFontOf(const FontRequest& request) {
  LOGFONTW font{};
  font.lfHeight = -request.pixelHeight;
  font.lfWeight = request.weight;
  font.lfCharSet = request.charSet;
  font.lfOutPrecision = request.outPrecision;
  font.lfClipPrecision = request.clipPrecision;
  font.lfQuality = request.quality;
  font.lfPitchAndFamily = request.pitchAndFamily;
  WideOfUtf8(request.face).copy(font.lfFaceName, LF_FACESIZE - 1);
  return font;
}

// Every printable ASCII character: what a name typed on any keyboard layout holds at least, and
// the digits and signs of every number.
std::string PrintableAscii() {
  std::string all;
  for (char c = ' '; c <= '~'; ++c) all += c;
  return all;
}

// The label's faces in the order they are tried when the face the system gives for 黑体 lacks a
// glyph or draws the report too tall, before any other installed GB2312 face.
std::vector<std::wstring> LabelFaces() {
  std::vector<std::wstring> faces;
  for (std::string_view face : kReportFaces) faces.push_back(WideOfUtf8(face));
  return faces;
}

// What the label may show: every report layout and outcome around a name of ASCII characters.
std::wstring LabelTexts() {
  std::string shown = PrintableAscii();
  PlayerRecord record;
  for (LookupOutcome outcome : {LookupOutcome::kFound, LookupOutcome::kNotFound,
                                LookupOutcome::kNoResponse, LookupOutcome::kIncomplete}) {
    record.outcome = outcome;
    for (ReportLayout layout : {ReportLayout::kFull, ReportLayout::kPowerOnly}) {
      shown += BuildReport("", record, layout);
    }
  }
  return WideOf(shown);
}

// The full reports the label must show whole.
std::vector<std::wstring> ReportsToFitWide() {
  std::vector<std::wstring> reports;
  for (const Text& report : ReportsToFit(kSizingName)) reports.push_back(WideOf(report));
  return reports;
}

}  // namespace

Font CreateLabelFont(int width, int height) {
  const std::wstring labelTexts = LabelTexts();
  const std::vector<std::wstring> longest = ReportsToFitWide();
  const std::vector<std::wstring> faces = LabelFaces();
  const std::vector<std::wstring_view> faceViews(faces.begin(), faces.end());
  return CreateFontFor(LogFontOf(kReportFont), {labelTexts, longest, width, height}, faceViews);
}

Font CreateControlFont(std::wstring_view shown) {
  std::wstring characters = WideOf(PrintableAscii());
  characters += shown;
  return CreateFontFor(LogFontOf(kControlFont), characters);
}

}  // namespace pelmora
