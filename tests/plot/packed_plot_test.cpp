// Guards packed plot files: header check, block unscrambling, every record type, pictures, and damaged
// streams.
#include "plot/packed_plot.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <numbers>

#include <string>
#include <vector>

#include "plot/hpgl_reader.h"
#include "plot/monochrome.h"
#include "plot/plot_loader.h"
#include "plot/plot_state.h"
#include "plot/zip_member.h"
#include "settings/parameter_set.h"
#include "settings/program_paths.h"
#include "support/temp_dir.h"
#include "util/user_prompt.h"

namespace vantorel {
namespace {

// Stands in for the user: it records every message id and text it receives, and answers yes or OK
// to every question, so no read in these tests waits on a dialog.
class RecordingPrompt : public IUserPrompt {
public:
    void Message(int id, std::string_view) override { ids.push_back(id); }
    void MessageText(std::string_view text) override { texts.emplace_back(text); }
    bool AskOkCancel(int, int) override { return true; }
    bool AskYesNo(int, int) override { return true; }
    std::vector<int> ids;
    std::vector<std::string> texts;
};

// The exact text the packed reader passes to MessageText when a record stream is damaged; the
// damaged-stream tests compare it byte for byte.
const std::string kParseError = "加密文件解析错误！";

// Keeps together everything one read produces (plot, status and the messages raised), so a test
// can check all three after a single call.
struct ReadResult {
    CPlotData plot;
    PackedReadStatus status;
    RecordingPrompt prompt;
};

// Reads an already unscrambled record stream with a fresh reader, so no header check or block
// unpacking is involved; each call starts from an empty plot and an empty prompt.
ReadResult Read(const std::string& records) {
    ReadResult r;
    CImportHPGL reader;
    r.status = ReadPackedPlotData(reader, records, r.plot, r.prompt);
    return r;
}

// Keeps only the point lists of kElementPath elements and drops images and other kinds, so
// expectations can be written as plain lists of points.
std::vector<PointList> Paths(const CPlotData& plot) {
    std::vector<PointList> out;
    for (const CMNPolyline& e : plot.m_List) {
        if (e.m_nType == kElementPath) {
            out.push_back(e.m_ptList);
        }
    }
    return out;
}

// --- header and blocks ---------------------------------------------------------

struct HeaderCase {
    const char* name;
    std::string data;
    bool packed;
};

class PackedHeader : public ::testing::TestWithParam<HeaderCase> {};

// Checks that the in-memory test and the file test agree on every case; the file test reads the
// same bytes back from a temporary file.
TEST_P(PackedHeader, IsRecognised) {
    const HeaderCase& c = GetParam();
    EXPECT_EQ(IsPackedPlotData(c.data), c.packed);
    test::TempDir dir;
    EXPECT_EQ(IsPackedPlotFile(dir.WriteFile("f.plt", c.data)), c.packed);
}

// The magic is 21 bytes, so "ExactlyTheHeader" has 22 bytes: the magic plus one byte. Exactly 21
// bytes is rejected. Case matters, because a capital first letter fails.
INSTANTIATE_TEST_SUITE_P(Files, PackedHeader,
                         ::testing::Values(HeaderCase{"ExactlyTheHeader", "fSMornstead plot file\x01", true},
                                           HeaderCase{"HeaderAndBody",
                                                      "fSMornstead plot file" + std::string(300, 'x'), true},
                                           HeaderCase{"TwentyOneBytes", "fSMornstead plot file", false},
                                           HeaderCase{"OtherCase", "FSMornstead plot file\x01", false},
                                           HeaderCase{"PlainHpgl", "IN;SP1;PU0,0;PD400,0;", false},
                                           HeaderCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing path and a folder are both reported as not packed. Neither case throws.
TEST(IsPackedPlotFile, MissingFileOrFolderIsNotPacked) {
    test::TempDir dir;
    EXPECT_FALSE(IsPackedPlotFile(dir.path() / "none.plt"));
    EXPECT_FALSE(IsPackedPlotFile(dir.path()));
}

// Each 256-byte block keeps key bytes at positions 0, 1, 254 and 255. The 252 bytes between them
// are XORed with k0 at even offsets and k1 at odd offsets, and each key mixes two block bytes with
// one packing constant.
TEST(UnpackPlotData, UsesBothKeyPairsAndTheConstants) {
    // One block by hand: s0 = 0x01, s1 = 0x02, s254 = 0x04, s255 = 0x08.
    const uint8_t k0 = 0x01 ^ 0x04 ^ kPackedKeyA;
    const uint8_t k1 = 0x02 ^ 0x08 ^ kPackedKeyB;
    std::string block(256, '\0');
    block[0] = 1;
    block[1] = 2;
    block[254] = 4;
    block[255] = 8;
    std::string expected;
    // Plain bytes are j * 3 truncated to 8 bits. For example, j = 100 gives 300, which is stored
    // as 44.
    for (size_t j = 0; j < 252; ++j) {
        const auto plain = static_cast<uint8_t>(j * 3);
        expected.push_back(static_cast<char>(plain));
        block[2 + j] = static_cast<char>(plain ^ (j % 2 == 0 ? k0 : k1));
    }
    std::string plain;
    // The byte after the magic is "?" here, and unpacking still succeeds, so its value does not
    // affect unscrambling.
    EXPECT_TRUE(UnpackPlotData(std::string(kPackedMagic) + "?" + block, plain));
    EXPECT_EQ(plain, expected);
}

// 600 record bytes need three blocks of 252 payload bytes. The packed size is 22 + 3 * 256 = 790,
// and the unpacked size is 756. The last 756 - 600 = 156 bytes are kRecIgnored1 fill, which the
// reader skips.
TEST(UnpackPlotData, PackedStreamsComeBackWithIgnoredFill) {
    std::string records;
    for (int i = 0; i < 600; ++i) {
        records.push_back(static_cast<char>(i * 7));
    }
    const std::string packed = PackPlotData(records);
    ASSERT_EQ(packed.size(), 22u + 3 * 256);
    // Packing the same stream twice must give identical bytes, so the chosen keys depend only on
    // the input.
    EXPECT_EQ(PackPlotData(records), packed) << "same stream, same bytes";
    std::string plain;
    EXPECT_TRUE(UnpackPlotData(packed, plain));
    ASSERT_EQ(plain.size(), 3u * 252);
    EXPECT_EQ(plain.substr(0, 600), records);
    EXPECT_EQ(plain.substr(600), std::string(156, static_cast<char>(kRecIgnored1)));
}

// 300 bytes pack into two blocks. Cutting the file to 22 + 256 + 100 bytes leaves one whole block
// and 100 bytes of the second. UnpackPlotFile returns false but still writes the first block's 252
// bytes.
TEST(UnpackPlotFile, ShortLastBlockStopsButKeepsTheWholeBlocks) {
    test::TempDir dir;
    const std::string records(300, static_cast<char>(kRecIgnored2));
    const std::string packed = PackPlotData(records);  // two blocks
    const auto in = dir.WriteFile("cut.plt", packed.substr(0, 22 + 256 + 100));
    const auto out = dir.path() / "Secret.plt";
    EXPECT_FALSE(UnpackPlotFile(in, out));
    EXPECT_EQ(test::ReadFileBytes(out), records.substr(0, 252));
    // Whole blocks: success, and the unpack file is overwritten.
    EXPECT_TRUE(UnpackPlotFile(dir.WriteFile("whole.plt", packed), out));
    // Only the first 300 bytes are compared, because the second block's payload is padded up to
    // 252 bytes with fill.
    EXPECT_EQ(test::ReadFileBytes(out).substr(0, 300), records);
    // An unreadable source writes nothing.
    EXPECT_FALSE(UnpackPlotFile(dir.path() / "missing.plt", dir.path() / "other.plt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "other.plt"));
}

// An empty stream packs to the 22-byte header alone. It unpacks to an empty file, and reading that
// file is Complete with no elements and no message.
TEST(PackedFile, TwentyTwoByteFileGivesAnEmptyPlot) {
    test::TempDir dir;
    const std::string packed = PackPlotData("");
    ASSERT_EQ(packed.size(), 22u);
    const auto out = dir.path() / "Secret.plt";
    EXPECT_TRUE(UnpackPlotFile(dir.WriteFile("empty.plt", packed), out));
    EXPECT_EQ(std::filesystem::file_size(out), 0u);
    CImportHPGL reader;
    CPlotData plot;
    RecordingPrompt prompt;
    EXPECT_EQ(ReadPackedPlot(reader, out, plot, prompt), PackedReadStatus::Complete);
    EXPECT_TRUE(plot.m_List.empty());
    EXPECT_TRUE(prompt.texts.empty());
}

// Opening a missing file is reported through Message with id 4090, not through MessageText, and
// the read returns OpenFailed.
TEST(PackedFile, UnopenableUnpackFileReports4090) {
    test::TempDir dir;
    CImportHPGL reader;
    CPlotData plot;
    RecordingPrompt prompt;
    EXPECT_EQ(ReadPackedPlot(reader, dir.path() / "none.plt", plot, prompt), PackedReadStatus::OpenFailed);
    EXPECT_EQ(prompt.ids, std::vector<int>{4090});
}

// --- records ------------------------------------------------------------------------

TEST(PackedRecords, MoveDrawsAndEndMakeOnePathOfTheCurrentPen) {
    // Without any Pen record the path gets pen 1. Move starts the point list and EndPath closes it
    // into one element.
    PackedRecordWriter w;
    w.Move({0, 0});
    w.Draw({1000, 0});
    w.Draw({1000, 1000});
    w.EndPath();
    const ReadResult r = Read(w.data());
    EXPECT_EQ(r.status, PackedReadStatus::Complete);
    ASSERT_EQ(r.plot.m_List.size(), 1u);
    EXPECT_EQ(r.plot.m_List[0].m_nPenNo, 1);
    EXPECT_EQ(r.plot.m_List[0].m_ptList, (PointList{{0, 0}, {1000, 0}, {1000, 1000}}));
}

TEST(PackedRecords, AlternativeTypesAndAFirstDrawAtThePen) {
    std::string s;
    // Writes a type byte followed by each integer as four big-endian bytes. For example, -10
    // becomes FF FF FF F6 and 5 becomes 00 00 00 05.
    auto put = [&](uint8_t type, std::vector<int32_t> ints) {
        s.push_back(static_cast<char>(type));
        for (int32_t v : ints) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF));
            }
        }
    };
    put(kRecMoveAlt, {5, 5});
    put(kRecDrawAlt, {5, 5});  // equal to the pen: added once
    put(kRecDraw, {-10, 5});
    put(kRecEndPath, {});
    const ReadResult r = Read(s);
    // The alternative move and draw types parse like the main ones. Only a first draw that lands
    // on the pen position is folded into the start point.
    EXPECT_EQ(Paths(r.plot), (std::vector<PointList>{{{5, 5}, {-10, 5}}}));
}

TEST(PackedRecords, PenRecordSelectsThePen) {
    PackedRecordWriter w;
    w.Pen(4);
    w.Move({0, 0});
    w.Draw({10, 0});
    w.Draw({10, 10});
    w.EndPath();
    const ReadResult r = Read(w.data());
    ASSERT_EQ(r.plot.m_List.size(), 1u);
    EXPECT_EQ(r.plot.m_List[0].m_nPenNo, 4);
}

// A path that is neither ended by EndPath nor cut off by a following Move is dropped when the
// stream ends. The status stays Complete and no message is shown.
TEST(PackedRecords, PathNotClosedAtTheEndIsLost) {
    PackedRecordWriter w;
    w.Move({0, 0});
    w.Draw({10, 0});
    w.Move({0, 50});  // closes the first path
    w.Draw({10, 50});
    w.Draw({20, 50});
    const ReadResult r = Read(w.data());
    EXPECT_EQ(r.status, PackedReadStatus::Complete);
    EXPECT_EQ(Paths(r.plot), (std::vector<PointList>{{{0, 0}, {10, 0}}}));
}

// The repeated {0,0} draw is kept because it is not the first draw. The two paths that touch at
// {0,0} stay separate, and the negative x is not shifted.
TEST(PackedRecords, NothingIsJoinedCleanedOrShifted) {
    PackedRecordWriter w;
    w.Pen(5);
    w.Move({-100, 0});
    w.Draw({0, 0});
    w.Draw({0, 0});
    w.EndPath();
    w.Move({0, 0});
    w.Draw({100, 0});
    w.EndPath();
    const ReadResult r = Read(w.data());
    EXPECT_EQ(Paths(r.plot), (std::vector<PointList>{{{-100, 0}, {0, 0}, {0, 0}}, {{0, 0}, {100, 0}}}));
}

TEST(PackedRecords, CharSizeAndLabelPositionMoveThePenToTheReferencePoint) {
    PackedRecordWriter w;
    w.CharSize(0.5, 0.25);  // height 0.25 cm = 100 plot units
    // The 0.25 cm height becomes 100 units (400 per cm), so the pen goes to 1000 + 100 = 1100 in
    // y. The next Draw starts its path there.
    w.LabelPosition({1000, 1000});
    w.Draw({2000, 1100});
    w.EndPath();
    const ReadResult r = Read(w.data());
    // Label origin 1: the reference point is one character height above.
    EXPECT_EQ(Paths(r.plot), (std::vector<PointList>{{{1000, 1100}, {2000, 1100}}}));
}

// The four ignored types carry no payload. kRecIgnoredByte swallows the next byte, which is why
// the 1 that follows it, an unknown type when read on its own, causes no error.
TEST(PackedRecords, IgnoredRecordsAndTheSkippedByte) {
    PackedRecordWriter w;
    w.Move({0, 0});
    for (uint8_t t : {kRecIgnored1, kRecIgnored2, kRecIgnored3, kRecIgnored4}) {
        w.Raw(t);
    }
    w.Raw(kRecIgnoredByte);
    w.Raw(1);  // the skipped byte; as a type it would be unknown
    w.Draw({10, 0});
    w.EndPath();
    const ReadResult r = Read(w.data());
    EXPECT_EQ(r.status, PackedReadStatus::Complete);
    EXPECT_TRUE(r.prompt.texts.empty());
    EXPECT_EQ(Paths(r.plot), (std::vector<PointList>{{{0, 0}, {10, 0}}}));
}

// --- damaged streams ----------------------------------------------------------------

struct DamagedCase {
    const char* name;
    std::string tail;   // appended after one complete path
    bool recordsAfter;  // whether a complete path follows (a cut record ends the data)
};

class DamagedStream : public ::testing::TestWithParam<DamagedCase> {};

// A valid path comes before every damage. The reader reports kParseError exactly once, returns
// Stopped and keeps that first path.
TEST_P(DamagedStream, ReportsOnceStopsAndKeepsWhatWasRead) {
    PackedRecordWriter w;
    w.Move({0, 0});
    w.Draw({10, 0});
    w.EndPath();
    std::string stream = w.data() + GetParam().tail;
    if (GetParam().recordsAfter) {
        // Records after the damage are not read.
        PackedRecordWriter after;
        after.Move({0, 100});
        after.Draw({10, 100});
        after.EndPath();
        stream += after.data();
    }
    const ReadResult r = Read(stream);
    EXPECT_EQ(r.status, PackedReadStatus::Stopped);
    EXPECT_EQ(r.prompt.texts, std::vector<std::string>{kParseError});
    EXPECT_EQ(Paths(r.plot), (std::vector<PointList>{{{0, 0}, {10, 0}}}));
}

// Writes a picture record with an empty archive, then overwrites its last four bytes with n in
// big-endian order and appends two data bytes. For example, n = -2 becomes FF FF FF FE, and 5000
// is far more than the two bytes that follow.
std::string PictureHeaderWithLength(int32_t n) {
    PackedRecordWriter w;
    PackedPicture pic;
    pic.width = 8;
    pic.height = 2;
    pic.stride = 24;
    pic.format = kFormat24bppRGB;
    const std::vector<uint8_t> none;
    w.Picture(pic, none);
    std::string s = w.data();
    for (int i = 0; i < 4; ++i) {
        s[s.size() - 4 + i] = static_cast<char>((static_cast<uint32_t>(n) >> (24 - 8 * i)) & 0xFF);
    }
    return s + "PK";
}

// UnknownType uses byte 1, the value the ignored-byte test protects. The cut-short tails end the
// stream mid-record, so no path can follow them.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStream,
    ::testing::Values(DamagedCase{"UnknownType", std::string(1, '\x01'), true},
                      DamagedCase{"DrawCutShort", std::string("\x3B\x00\x00\x01\x00\x00", 6), false},
                      DamagedCase{"PenWithoutItsByte", std::string(1, '\x7C'), false},
                      DamagedCase{"CharSizeCutShort", std::string("\x5D\x3F\xE0", 3), false},
                      DamagedCase{"SkippedByteMissing", std::string(1, '\xE6'), false},
                      DamagedCase{"PictureLengthBeyondTheData", PictureHeaderWithLength(5000), true},
                      DamagedCase{"PictureNegativeLength", PictureHeaderWithLength(-2), true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- pictures ---------------------------------------------------------------------

std::vector<uint8_t> WhitePixels() {
    // An 8 x 2 picture at 3 bytes per pixel has 24-byte rows, so two rows of 24 bytes, all 0xFF,
    // exactly fill it.
    return std::vector<uint8_t>(24 * 2, 0xFF);
}

// The corners span x 0..800 and y 0..400, and the pixel layout matches WhitePixels.
PackedPicture SmallPicture() {
    PackedPicture pic;
    pic.corners = {CPoint{0, 400}, CPoint{0, 0}, CPoint{800, 400}, CPoint{800, 0}};
    pic.color2 = 0x00FFFFFF;
    pic.width = 8;
    pic.height = 2;
    pic.stride = 24;
    pic.format = kFormat24bppRGB;
    return pic;
}

// After the page record the earlier path reaches x = 999, and the picture is placed 1000 further
// along x. m_pt[0..3] keep the record's corners and m_pt[4..7] hold the shifted ones, from which
// placementRect comes. The image gets pen 0, m_nReserved keeps the archive size, and the pixels
// decode to an 8 x 2 one-bit QImage.
TEST(PackedPictures, PageRecordShiftsThePicturePlacement) {
    const std::vector<uint8_t> archive = *ZipSingleMember(WhitePixels(), "p", true);
    PackedRecordWriter w;
    w.Pen(3);
    w.Move({0, 0});
    w.Draw({999, 0});
    w.EndPath();
    w.NewPage();
    w.Picture(SmallPicture(), archive);
    const ReadResult r = Read(w.data());
    EXPECT_EQ(r.status, PackedReadStatus::Complete);
    ASSERT_EQ(r.plot.m_List.size(), 2u);
    const CMNPolyline& e = r.plot.m_List[1];
    EXPECT_EQ(e.m_nType, kElementImage);
    EXPECT_EQ(e.m_nPenNo, 0);
    const PlotImageInfo& img = e.m_Image;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(img.m_pt[i], SmallPicture().corners[i]);
        EXPECT_EQ(img.m_pt[i + 4], (CPoint{SmallPicture().corners[i].x + 1000, SmallPicture().corners[i].y}));
    }
    EXPECT_EQ(img.placementRect(), (CRect{1000, 0, 1800, 400}));
    EXPECT_EQ(img.m_crColor2, 0x00FFFFFFu);
    EXPECT_EQ(img.m_nWidth, 8);
    EXPECT_EQ(img.m_nHeight, 2);
    EXPECT_EQ(img.m_nStride, 24);
    EXPECT_EQ(img.m_nFormat, kFormat24bppRGB);
    EXPECT_EQ(img.m_nReserved, static_cast<int32_t>(archive.size()));
    ASSERT_TRUE(img.m_pPicture);
    EXPECT_EQ(img.m_pPicture->format(), QImage::Format_Mono);
    EXPECT_EQ(img.m_pPicture->size(), QSize(8, 2));
}

// Without a page record the shifted corners equal the record's corners, so the placement is 0,0 to
// 800,400.
TEST(PackedPictures, WithoutAPageTheyStayWhereTheRecordSays) {
    PackedRecordWriter w;
    w.Picture(SmallPicture(), *ZipSingleMember(WhitePixels(), "p", false));
    const ReadResult r = Read(w.data());
    ASSERT_EQ(r.plot.m_List.size(), 1u);
    EXPECT_EQ(r.plot.m_List[0].m_Image.placementRect(), (CRect{0, 0, 800, 400}));
}

// Two flipped bytes break the first archive. The second archive holds 10 pixel bytes where 48 are
// needed. Both pictures are skipped with one message in total, the read is Complete, and the later
// path and the good picture survive, unlike a damaged record, which stops the read.
TEST(PackedPictures, DamagedPicturesAreReportedOnceAndSkipped) {
    std::vector<uint8_t> corrupt = *ZipSingleMember(WhitePixels(), "p", true);
    corrupt[corrupt.size() / 2] ^= 0xFF;
    corrupt[40] ^= 0xFF;
    const std::vector<uint8_t> tooFewPixels = *ZipSingleMember(std::vector<uint8_t>(10, 0), "p", true);
    PackedRecordWriter w;
    w.Picture(SmallPicture(), corrupt);
    w.Picture(SmallPicture(), tooFewPixels);
    w.Move({0, 0});
    w.Draw({10, 0});
    w.EndPath();
    w.Picture(SmallPicture(), *ZipSingleMember(WhitePixels(), "p", true));
    const ReadResult r = Read(w.data());
    EXPECT_EQ(r.status, PackedReadStatus::Complete);
    EXPECT_EQ(r.prompt.texts.size(), 1u);
    ASSERT_EQ(r.plot.m_List.size(), 2u);
    EXPECT_EQ(r.plot.m_List[0].m_nType, kElementPath);
    EXPECT_EQ(r.plot.m_List[1].m_nType, kElementImage);
}

// --- opening a packed file ------------------------------------------------------------

TEST(PackedFile, LoaderOpensItThroughTheUnpackFile) {
    test::TempProgramFolder home;
    const ProgramPaths paths = ProgramPaths::For(home.path());
    PackedRecordWriter w;
    w.Pen(2);
    w.Move({0, 0});
    w.Draw({400, 0});
    w.Draw({400, 400});
    w.EndPath();
    w.Move({0, 0});
    w.Draw({1, 1});  // not closed: lost
    // A body cut inside its second block still gives the first block's records.
    const std::string packed = PackPlotData(w.data() + std::string(300, static_cast<char>(kRecIgnored1)));
    const auto file = home.WriteFile("marker.plt", packed.substr(0, packed.size() - 10));
    PlotState state;
    ParameterSet params;
    params.g_nMachineType = 0;
    params.g_nPaperOffsetX = 1;
    params.g_nPaperOffsetY = 0;
    RecordingPrompt prompt;
    CImportHPGL reader;
    ASSERT_EQ(LoadPlotFile(file, state, params, paths, prompt, reader), PlotLoadStatus::Loaded);
    EXPECT_TRUE(prompt.texts.empty());
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_nPenNo, 2);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_ptList, (PointList{{40, 0}, {440, 0}, {440, 400}}));
    EXPECT_EQ(test::ReadFileBytes(paths.g_strSecretFile).size(), 252u);
}

// A folder where the unpack file should go does not stop the load: the path is still read, and
// zero offsets leave its points unchanged.
TEST(PackedFile, AnUnpackFileThatCannotBeWrittenDoesNotMatter) {
    test::TempProgramFolder home;
    ProgramPaths paths = ProgramPaths::For(home.path());
    std::filesystem::create_directory(paths.g_strSecretFile);  // a folder in the way
    PackedRecordWriter w;
    w.Move({0, 0});
    w.Draw({400, 0});
    w.EndPath();
    const auto file = home.WriteFile("marker.plt", PackPlotData(w.data()));
    PlotState state;
    ParameterSet params;
    params.g_nMachineType = 0;
    params.g_nPaperOffsetX = 0;
    params.g_nPaperOffsetY = 0;
    RecordingPrompt prompt;
    CImportHPGL reader;
    ASSERT_EQ(LoadPlotFile(file, state, params, paths, prompt, reader), PlotLoadStatus::Loaded);
    ASSERT_EQ(state.g_CurPlot.m_List.size(), 1u);
    EXPECT_EQ(state.g_CurPlot.m_List[0].m_ptList, (PointList{{0, 0}, {400, 0}}));
}

// --- the packer's invariant ----------------------------------------------------------

TEST(PackedRecordWriter, PlotPathsSurvivePackingAndReading) {
    // Paths are written in order with pen changes, including the switch back from 7 to 1 and both
    // int32 extremes. After packing, unpacking and reading, every element must come back
    // unchanged.
    CPlotData plot;
    auto path = [&](int pen, PointList pts) {
        CMNPolyline e;
        e.m_nPenNo = pen;
        e.m_ptList = std::move(pts);
        plot.m_List.push_back(std::move(e));
    };
    path(1, {{0, 0}, {400, 0}, {400, 400}});
    path(1, {{-5, 7}, {2147483647, -2147483647 - 1}});
    path(7, {{10, 10}, {20, 20}});
    path(1, {{30, 30}, {40, 30}});
    PackedRecordWriter w;
    w.Paths(plot);
    std::string plain;
    ASSERT_TRUE(UnpackPlotData(PackPlotData(w.data()), plain));
    const ReadResult r = Read(plain);
    EXPECT_EQ(r.status, PackedReadStatus::Complete);
    ASSERT_EQ(r.plot.m_List.size(), plot.m_List.size());
    for (size_t i = 0; i < plot.m_List.size(); ++i) {
        EXPECT_EQ(r.plot.m_List[i].m_ptList, plot.m_List[i].m_ptList) << i;
        EXPECT_EQ(r.plot.m_List[i].m_nPenNo, plot.m_List[i].m_nPenNo) << i;
    }
}

struct CircleCase {
    const char* name;
    int pen;
    PlotArcInfo arc;
    double sweep;  ///< radians the written path turns about the centre
};

class PackedCircles : public ::testing::TestWithParam<CircleCase> {};

// The record stream has no circle: a circle or an arc comes back as a path of its pen
// that follows it within half a unit (plus the rounding of its points to whole units).
TEST_P(PackedCircles, ComeBackAsPathsAlongTheCurve) {
    const CircleCase& c = GetParam();
    CPlotData plot;
    CMNPolyline line;
    line.m_nPenNo = 1;
    line.m_ptList = {{0, 0}, {10, 0}};
    CMNPolyline circle;
    circle.m_nType = kElementCircle;
    circle.m_nPenNo = c.pen;
    circle.m_Arc = c.arc;
    plot.m_List = {line, circle, line};
    PackedRecordWriter w;
    w.Paths(plot);
    std::string plain;
    ASSERT_TRUE(UnpackPlotData(PackPlotData(w.data()), plain));
    const ReadResult r = Read(plain);
    ASSERT_EQ(r.status, PackedReadStatus::Complete);
    ASSERT_EQ(r.plot.m_List.size(), 3u) << "the circle keeps its place between the lines";
    const CMNPolyline& e = r.plot.m_List[1];
    EXPECT_EQ(e.m_nPenNo, c.pen);
    const PointList& pts = e.m_ptList;
    ASSERT_GE(pts.size(), 2u);
    // A whole circle must end on its first point. An arc must start and end exactly on the given
    // points, not just near them.
    if (c.arc.m_bWhole != 0) {
        EXPECT_EQ(pts.front(), pts.back()) << "a whole circle is closed";
    } else {
        EXPECT_EQ(pts.front(), c.arc.m_ptStart);
        EXPECT_EQ(pts.back(), c.arc.m_ptEnd);
    }
    const double cx = c.arc.m_ptCenter.x;
    const double cy = c.arc.m_ptCenter.y;
    const double radius = std::fabs(c.arc.m_nRadius);
    double turned = 0.0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Rounding each coordinate by at most 0.5 moves a point by at most sqrt(0.5), about 0.707,
        // which is why the tolerance is 0.75.
        EXPECT_NEAR(std::hypot(pts[i].x - cx, pts[i].y - cy), radius, 0.75) << "point " << i;
        if (i == 0) {
            continue;
        }
        // The chord's middle lies at most half a unit inside the curve (0.75 more for
        // the rounding of its two ends).
        const double mx = (pts[i - 1].x + pts[i].x) / 2.0 - cx;
        const double my = (pts[i - 1].y + pts[i].y) / 2.0 - cy;
        EXPECT_GE(std::hypot(mx, my), radius - 0.5 - 0.75) << "chord " << i;
        const double a0 = std::atan2(pts[i - 1].y - cy, pts[i - 1].x - cx);
        const double a1 = std::atan2(pts[i].y - cy, pts[i].x - cx);
        // atan2 jumps from pi to -pi on the negative x axis. Adding 2 pi keeps each step in [0, 2
        // pi), so a clockwise step of -0.1 becomes about 6.18 and fails the check below.
        double step = a1 - a0;
        if (step < 0) {
            step += 2 * std::numbers::pi;
        }
        EXPECT_LT(step, std::numbers::pi) << "counter-clockwise, chord " << i;
        turned += step;
    }
    // The sweep may be off by 1% plus a tiny absolute slack, which is about 0.063 radians for a
    // full turn.
    EXPECT_NEAR(turned, c.sweep, 1e-9 + 0.01 * c.sweep);
}

constexpr double kFullTurn = 2 * std::numbers::pi;

// The half arc runs counter-clockwise from angle -pi/2 through angle 0 (x = 1300) to pi/2. The
// last case instead crosses angle pi, where atan2 wraps. RadiusThree checks a tiny circle, and a
// negative radius is used by its size.
INSTANTIATE_TEST_SUITE_P(
    Circles, PackedCircles,
    ::testing::Values(
        CircleCase{"WholeCircleRadius50", 2, PlotArcInfo{{500, 500}, 50, 1, {}, {}}, kFullTurn},
        CircleCase{"LargeCircleFollowsWithinHalfAUnit", 3, PlotArcInfo{{30000, 30000}, 20000, 1, {}, {}},
                   kFullTurn},
        CircleCase{"RadiusThree", 1, PlotArcInfo{{7, 7}, 3, 1, {}, {}}, kFullTurn},
        CircleCase{"NegativeRadiusCountsBySize", 4, PlotArcInfo{{500, 500}, -50, 1, {}, {}}, kFullTurn},
        // A circle cut at a strip border x0 = 1000: start below, end above.
        CircleCase{"HalfArcFromAStripBorder", 2, PlotArcInfo{{1000, 1000}, 300, 0, {1000, 700}, {1000, 1300}},
                   std::numbers::pi},
        CircleCase{"ArcOverTheNegativeXAxis", 2, PlotArcInfo{{0, 0}, 400, 0, {0, 400}, {0, -400}},
                   std::numbers::pi}),
    [](const ::testing::TestParamInfo<CircleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantorel
