#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/Options.h"
#include "core/tests/PackageTestSupport.h"

namespace {
using namespace tarvo;

class Options : public pkgtest::PackageTest {
protected:
    bool load(const qrb::Options& o) {
        CSTREAM s;
        qrb::WriteOptions(s, o);
        s.Seek(0);
        const bool ok = OPTION_LOAD(s);
        remaining_ = s.Remaining();
        return ok;
    }
    size_t remaining_ = 0;
};

TEST_F(Options, EveryItemReadsIntoItsGlobal) {
    qrb::Options o;
    o.fullscreen = o.interpolate = o.noborder = true;
    o.showcursor = false;
    o.scale = -1;
    o.sizeable = o.stayontop = true;
    o.windowcolor = 0x123456;
    o.changeresolution = true;
    o.colordepth = 2;
    o.resolution = 6;
    o.frequency = 5;
    o.nobuttons = o.sync = true;
    o.screenkey = o.helpkey = o.quitkey = o.savekey = o.screenshotkey = o.closeesc = false;
    o.priority = 2;
    o.freeze = true;
    o.loadtransparent = true;
    o.loadalpha = 128;
    o.scaleprogress = o.displayerrors = false;
    o.writeerrors = o.aborterrors = o.variableerrors = true;
    ASSERT_TRUE(load(o));
    EXPECT_EQ(remaining_, 0u);
    struct Row {
        const char* name;
        int64_t got, want;
    } rows[] = {{"FULLSCREEN", OPTION_FULLSCREEN, 1}, {"INTERPOLATE", OPTION_INTERPOLATE, 1},
                {"NOBORDER", OPTION_NOBORDER, 1},     {"SHOWCURSOR", OPTION_SHOWCURSOR, 0},
                {"SCALE", OPTION_SCALE, -1},          {"SIZEABLE", OPTION_SIZEABLE, 1},
                {"STAYONTOP", OPTION_STAYONTOP, 1},   {"WINDOWCOLOR", OPTION_WINDOWCOLOR, 0x123456},
                {"CHANGERESOLUTION", OPTION_CHANGERESOLUTION, 1}, {"COLORDEPTH", OPTION_COLORDEPTH, 2},
                {"RESOLUTION", OPTION_RESOLUTION, 6}, {"FREQUENCY", OPTION_FREQUENCY, 5},
                {"NOBUTTONS", OPTION_NOBUTTONS, 1},   {"SYNC", OPTION_SYNC, 1},
                {"SCREENKEY", OPTION_SCREENKEY, 0},   {"HELPKEY", OPTION_HELPKEY, 0},
                {"QUITKEY", OPTION_QUITKEY, 0},       {"SAVEKEY", OPTION_SAVEKEY, 0},
                {"SCREENSHOTKEY", OPTION_SCREENSHOTKEY, 0}, {"CLOSEESC", OPTION_CLOSEESC, 0},
                {"PRIORITY", OPTION_PRIORITY, 2},     {"FREEZE", OPTION_FREEZE, 1},
                {"SHOWPROGRESS", OPTION_SHOWPROGRESS, 1}, {"LOADTRANSPARENT", OPTION_LOADTRANSPARENT, 1},
                {"LOADALPHA", OPTION_LOADALPHA, 128}, {"SCALEPROGRESS", OPTION_SCALEPROGRESS, 0},
                {"DISPLAYERRORS", OPTION_DISPLAYERRORS, 0}, {"WRITEERRORS", OPTION_WRITEERRORS, 1},
                {"ABORTERRORS", OPTION_ABORTERRORS, 1}, {"VARIABLEERRORS", OPTION_VARIABLEERRORS, 1},
                {"CONST_NUMB", OPTION_CONST_NUMB, 0}};
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.name;
}

TEST_F(Options, ImagesOnlyWithTheProgressBarAndMissingImagesLogged) {
    qrb::Options o;
    o.showprogress = false;
    o.backimage = qrb::SolidImage(2, 2, 0xFF0000FFu);  // not written: no progress bar
    o.loadimage = qrb::SolidImage(3, 1, 0xFF00FF00u);
    o.constants = {{"A", "1"}};
    ASSERT_TRUE(load(o));
    EXPECT_FALSE(OPTION_BACKIMAGE);
    ASSERT_TRUE(OPTION_LOADIMAGE);
    EXPECT_EQ(OPTION_LOADIMAGE->width, 3);
    EXPECT_EQ(OPTION_LOADIMAGE->pixels[0] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(OPTION_CONST_NAME[0], "A");
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    qrb::Options bare;
    bare.showprogress = true;
    ASSERT_TRUE(load(bare));
    EXPECT_EQ(Errors(), (std::vector<std::string> {"Could not Load Image : option_backimage | Option_Load",
                                                  "Could not Load Image : option_frontimage | Option_Load",
                                                  "Could not Load Image : option_loadimage | Option_Load"}));
}

TEST_F(Options, DamagedImageIsLoggedAndTheSectionStillLoads) {
    CSTREAM s;
    qrb::Options o;
    o.showprogress = false;
    qrb::WriteOptions(s, o);
    std::vector<uint8_t> bytes = s.Bytes();
    // Replace the load image item (flag false) by a present, non-BMP image.
    const size_t flagAt = 4 + 4 * 23;  // version, items 2 to 24
    CSTREAM patched(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(flagAt)));
    patched.Seek(patched.Size());
    patched.WRITEBOOLEAN(true);
    qrb::WriteCompressed(patched, {'n', 'o', 't', ' ', 'b', 'm', 'p'});
    patched.WriteBytes(bytes.data() + flagAt + 4, bytes.size() - flagAt - 4);
    patched.Seek(0);
    ASSERT_TRUE(OPTION_LOAD(patched));
    EXPECT_FALSE(OPTION_LOADIMAGE);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Errors()[0].rfind("Failed to LoadFromStream :", 0), 0u);
    EXPECT_EQ(Errors()[1], "Could not Load Image : option_loadimage | Option_Load");
}

TEST_F(Options, VersionAndConstantCountRefusals) {
    CSTREAM v;
    v.WRITEINTEGER(701);
    v.Seek(0);
    EXPECT_FALSE(OPTION_LOAD(v));
    EXPECT_EQ(v.Position(), 4u);

    // Below 0: refused. More constants than the bytes left hold: the read
    // failure of data that ends early.
    for (int32_t count : {-1, 3, 1 << 28}) {
        CSTREAM s;
        qrb::Options o;
        o.showprogress = false;
        o.fullscreen = true;
        qrb::WriteOptions(s, o);
        std::vector<uint8_t> bytes = s.Bytes();
        const uint32_t c = static_cast<uint32_t>(count);
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(c >> (8 * i));
        CSTREAM t(bytes);
        if (count < 0)
            EXPECT_FALSE(OPTION_LOAD(t)) << count;
        else
            EXPECT_THROW(OPTION_LOAD(t), StreamReadError) << count;
        EXPECT_EQ(OPTION_CONST_NUMB, 0);
        EXPECT_TRUE(OPTION_CONST_NAME.empty());
        EXPECT_TRUE(OPTION_FULLSCREEN) << "what was read before the count stays";
    }
}

}  // namespace
