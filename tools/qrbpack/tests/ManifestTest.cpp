// The source-folder reader and the lister, against folders made here.
#include "Lister.h"
#include "Manifest.h"
#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/PlatformBitmap.h"
#include "core/Stream.h"

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <tinyxml.h>

namespace {

// TMPDIR has to be set when the tests run: the result of getenv goes straight into a std::string,
// which needs a non-null pointer.
std::string scratch() { return std::getenv("TMPDIR"); }

// Binary mode writes line ends and zero bytes exactly as given. The temporary stream closes at the
// end of the statement, so the file is complete when this returns.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Writes an image of one colour: the same word fills all w * h pixels. Read back by the image
// loader, the word has 0xFF in its top byte, which is how the tests recognise it.
void writeBmp(const std::string& path, int w, int h, uint32_t rgb) {
    tarvo::TBITMAP b;
    b.width = w;
    b.height = h;
    b.pixels.assign(static_cast<size_t>(w * h), rgb);
    const std::vector<uint8_t> bytes = tarvo::EncodeBmp(b);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Makes a source folder under the scratch folder and puts the same three files beside the
// manifest, so that a test's manifest can name strip.bmp, hit.wav and step.zdr without creating
// them. The result of mkdir is not looked at: a folder that already exists is used again and these
// files are overwritten.
std::string makeFolder(const std::string& name, const std::string& manifest) {
    const std::string dir = scratch() + "/" + name;
    ::mkdir(dir.c_str(), 0755);
    writeText(dir + "/manifest.xml", manifest);
    // The strip is 12 pixels wide, which divides into 3 frames of 4 and is one short of the 13
    // frames that a refused manifest asks for.
    writeBmp(dir + "/strip.bmp", 12, 4, 0x336699);
    // These 12 bytes are the whole sound; the listing test expects the same count as "bytes 12".
    writeText(dir + "/hit.wav", "RIFF....WAVE");
    writeText(dir + "/step.zdr", "x += 1;\n");
    return dir;
}

// Shared by the model test and the listing test. It uses names before they are declared (child's
// parent and its collision event name base, which comes later), leaves one instance without an id
// beside one with an id, and orders the rooms differently from their declaration.
const char* kManifest = R"(<game id="77" debug="true" seed="-5">
  <options fullscreen="1" showprogress="false"><constant name="K" value="2"/></options>
  <sound name="snd_hit" file="hit.wav" volume="0.5"/>
  <sprite name="spr" image="strip.bmp" frames="3" xorigin="1"/>
  <object name="child" parent="base" sprite="spr">
    <event type="step" file="step.zdr"/>
    <event type="collision" number="base">a = 1;</event>
    <event type="9" number="65">b = 2;</event>
  </object>
  <object name="base"/>
  <script name="scr">return 1;</script>
  <room name="first"><instance object="child" x="3" y="4">c = 3;</instance><instance object="base" id="100050"/></room>
  <room name="second"/>
  <roomorder><room name="second"/><room name="first"/></roomorder>
</game>)";

// Builds the folder's package and lists it: true with the listing in
// `text`, false with the reason there.
bool listBuilt(const std::string& name, const std::string& manifest, std::string& text) {
    // `text` has three uses: the loader's reason when the folder is refused, then the listing, or
    // the lister's error output when the package is refused.
    qrb::Game g;
    if (!qrb::LoadSourceFolder(makeFolder(name, manifest), g, text)) return false;
    const std::string pkg = scratch() + "/" + name + ".qrb";
    const std::vector<uint8_t> bytes = qrb::BuildPackage(g);
    // The stream is a temporary, so the package is flushed and closed at the semicolon, before
    // ListPackage opens it by its path.
    std::ofstream(pkg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    std::ostringstream out, err;
    const bool listed = qrb::ListPackage(pkg, out, err) == 0;
    text = listed ? out.str() : err.str();
    return listed;
}

// Follows one manifest into each part of the writer's model. Names have become indexes by then, so
// the expected numbers below are positions in declaration order: child is object 0 and base is 1,
// first is room 0 and second is 1.
TEST(Manifest, FolderBecomesTheModel) {
    const std::string dir = makeFolder("src_ok", kManifest);
    qrb::Game g;
    std::string error;
    ASSERT_TRUE(qrb::LoadSourceFolder(dir, g, error)) << error;
    EXPECT_EQ(g.game_id, 77);
    EXPECT_TRUE(g.debug);
    EXPECT_EQ(g.seed, -5);
    EXPECT_TRUE(g.options.fullscreen);
    ASSERT_EQ(g.sounds.size(), 1u);
    // The type comes from the file name's extension, dot included. The manifest gives the sound no
    // kind, so 0 is the default.
    EXPECT_EQ(g.sounds[0].file_type, ".wav");
    EXPECT_EQ(g.sounds[0].kind, 0);
    ASSERT_EQ(g.sprites.size(), 1u);
    // The width is that of one frame, not of the strip: 12 pixels / 3 frames = 4.
    EXPECT_EQ(g.sprites[0].width, 4);
    EXPECT_EQ(g.sprites[0].frames.size(), 3u);
    // This is the word given to writeBmp with the top byte set to 0xFF, so a pixel from this BMP
    // comes out opaque. Frame 2 is the last one, cut from columns 8 to 11.
    EXPECT_EQ(g.sprites[0].frames[2].pixels[0], 0xFF336699u);
    ASSERT_EQ(g.objects.size(), 2u);
    EXPECT_EQ(g.objects[0].parent, 1);  // a forward reference
    // For a collision event the number attribute is an object's name, here base, and is stored as
    // that object's index.
    EXPECT_EQ(g.objects[0].events[1].number, 1);
    // An event type may also be written as a number, which is kept as it stands; the listing test
    // sees this same event as "keypress 65".
    EXPECT_EQ(g.objects[0].events[2].type, 9);
    // The code goes in argument text 0 of a code action.
    EXPECT_EQ(g.objects[0].events[0].actions[0].kind, 7);
    // The code comes from step.zdr and keeps its final line break.
    EXPECT_EQ(g.objects[0].events[0].actions[0].argument_texts, (std::vector<std::string> {"x += 1;\n"}));
    // The instance without an id is given 100001, although the next one in the room claims 100050
    // for itself.
    EXPECT_EQ(g.rooms[0].instances[0].id, 100001);
    EXPECT_EQ(g.rooms[0].instances[0].code, "c = 3;");
    // The largest id in use, here the explicit one, and not the number of instances.
    EXPECT_EQ(g.room_maxid, 100050);
    // The order element names second before first, so the indexes are 1, then 0.
    EXPECT_EQ(g.room_order, (std::vector<int32_t> {1, 0}));
}

// Takes the same manifest through writer, package file and loader, so a field lost at any of these
// stages shows up here.
TEST(Manifest, ListShowsEverySectionOfTheBuiltPackage) {
    std::string text;
    ASSERT_TRUE(listBuilt("src_list", kManifest, text)) << text;
    // Each piece is looked for by itself, so their order in the listing is not checked. Pieces
    // with several lines do fix what follows directly: a section's count has to be followed by its
    // first entry. A line break inside code is shown as a backslash and an n.
    for (const char* expected :
         {"game id: 77\n", "debug: yes\n", "  K = 2\n", "sounds: 1\n  [0] snd_hit kind 0 type .wav bytes 12 volume 0.5\n",
          "  [0] spr 4x4 frames 3 origin 1,0", "scripts: 1\n  [0] scr \"return 1;\"\n", "  [0] child sprite 0 parent 1",
          "    event step 0\n      action kind 7 code \"x += 1;\\n\"\n", "    event collision 1\n",
          "    event keypress 65\n", "    instance 100001 object 0 at 3,4 code \"c = 3;\"", "room order: 1 0\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
    // A line with this text must not get in among the listing on the output stream.
    EXPECT_EQ(text.find("Logging filename"), std::string::npos);
}

TEST(Manifest, ListReportsTheLoadersMessages) {
    const std::string pkg = scratch() + "/bad.qrb";
    // The length is passed because the bytes end in zeros: built from the literal alone, the
    // string would stop at the first zero and hold 6 bytes instead of 8.
    writeText(pkg, std::string("\x11\x22\x33\x44\xBC\x02\x00\x00", 8));
    std::ostringstream out, err;
    // A package that is refused gives status 1, its message on the error stream and nothing on the
    // output stream, so a caller never gets half a listing here.
    EXPECT_EQ(qrb::ListPackage(pkg, out, err), 1);
    // The package named, then the loader's own line.
    EXPECT_EQ(err.str(), "qrbpack: the package " + pkg + " could not be loaded:\nError: Not a valid game file.\n");
    EXPECT_EQ(out.str(), "");
}

TEST(Manifest, ListIgnoresTrailingBytesAndListsThePackage) {
    const std::string pkg = scratch() + "/trailing.qrb";
    std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::MinimalGame());
    // The extra bytes go behind a complete package, whose own bytes stay as the writer made them.
    bytes.insert(bytes.end(), 1000, 0xEE);
    std::ofstream(pkg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    std::ostringstream out, err;
    EXPECT_EQ(qrb::ListPackage(pkg, out, err), 0);
    // The loader neither reads nor mentions the bytes behind the game data.
    EXPECT_EQ(err.str(), "");
    // The minimal game has a single room, so its order is the one index 0. Finding it shows that
    // the listing got as far as the room order.
    EXPECT_NE(out.str().find("room order: 0\n"), std::string::npos) << out.str();
}

// A script whose text block holds no whole text is listed as such; the
// rest of the package is listed as ever.
TEST(Manifest, ListShowsAScriptTextThatCannotBeRead) {
    // The package is built in steps so that one section can be exchanged: BuildBody gives the
    // sections, ReplaceSection swaps the one at index 5, and WrapBody makes the package from the
    // result. The exchange has to come before WrapBody, and the same game is given to both ends.
    qrb::Game g = qrb::MinimalGame();
    qrb::Body body = qrb::BuildBody(g);
    qrb::ReplaceSection(body, 5, qrb::ScriptsSectionWithoutAText("scr_broken"));
    const std::string pkg = scratch() + "/broken-script.qrb";
    const std::vector<uint8_t> bytes = qrb::WrapBody(g, body);
    std::ofstream(pkg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    std::ostringstream out, err;
    // An unreadable script text does not count as a failed listing: the status stays 0 and the
    // script keeps its place and name.
    EXPECT_EQ(qrb::ListPackage(pkg, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("scripts: 1\n  [0] scr_broken (its text cannot be read)\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("room order: 0\n"), std::string::npos) << out.str();
}

// Function actions carry their arguments, relative and not boxes and their
// target; an <action> with code, and the event's own code, are code actions.
TEST(Manifest, ActionsOfAnEvent) {
    // The event mixes its own code with three <action> elements. The text in front of the first
    // element becomes an action too, so the list has 4 entries, in the order of the document.
    const std::string dir = makeFolder("src_actions", R"(<game>
  <object name="mover">
    <event type="other" number="10">x = 1;
      <action function="action_move_to" relative="true" appliesto="other"><arg>10</arg><arg>y + 2</arg></action>
      <action function="action_message" not="true" mayberelative="false" appliesto="target"><arg kind="string">hi</arg></action>
      <action>y = 3;</action>
    </event>
  </object>
  <object name="target"/>
</game>)");
    qrb::Game g;
    std::string error;
    ASSERT_TRUE(qrb::LoadSourceFolder(dir, g, error)) << error;
    const std::vector<qrb::Action>& list = g.objects[0].events[0].actions;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, 7);
    const qrb::Action& move = list[1];
    // A function action has kind 0 and execution kind 1, where a code action has kind 7; the
    // function is then found by its name.
    EXPECT_EQ(move.kind, 0);
    EXPECT_EQ(move.execution_kind, 1);
    EXPECT_EQ(move.function_name, "action_move_to");
    // The count follows from the number of <arg> elements, and texts and kinds hold one entry for
    // each. An <arg> without a kind attribute is an expression, kind 0; "string" gives 1.
    EXPECT_EQ(move.argument_count, 2);
    EXPECT_EQ(move.argument_texts, (std::vector<std::string>{"10", "y + 2"}));
    EXPECT_EQ(move.argument_kinds, (std::vector<int32_t>{0, 0}));
    // The manifest does not set mayberelative on this action, so true is the default; the message
    // action below turns it off explicitly.
    EXPECT_TRUE(move.may_be_relative && move.relative && !move.not_flag);
    // The word "other" is stored as the negative value -2, while an object's name is stored as its
    // index from 0 up. The second action names target, object 1, which is declared only after the
    // event.
    EXPECT_EQ(move.applies_to, -2);
    const qrb::Action& message = list[2];
    EXPECT_EQ(message.argument_kinds, (std::vector<int32_t>{1}));
    EXPECT_TRUE(message.not_flag);
    EXPECT_FALSE(message.may_be_relative);
    EXPECT_EQ(message.applies_to, 1);
    EXPECT_EQ(list[3].kind, 7);
    EXPECT_EQ(list[3].argument_texts[0], "y = 3;");
}

// Code is listed whole, however long (scripts were cut at about 60
// characters); other texts, such as a room's caption, are cut after 60.
TEST(Manifest, ListShowsCodeWhole) {
    // All three lengths lie beyond the limit of about 60, so a cut anywhere in the code would make
    // the searches below fail.
    const std::string script(150, 'a'), creation = "x = 1;\n" + std::string(90, 'b');
    const std::string caption(80, 'c');
    const std::string manifest = "<game>\n  <object name=\"o\"><event type=\"create\">" + script +
                                 "</event></object>\n  <script name=\"s\">" + script +
                                 "</script>\n  <room name=\"r\" caption=\"" + caption + "\"><code>" + creation +
                                 "</code></room>\n</game>";
    std::string text;
    ASSERT_TRUE(listBuilt("src_long", manifest, text)) << text;
    EXPECT_NE(text.find("  [0] s \"" + script + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("action kind 7 code \"" + script + "\"\n"), std::string::npos) << text;
    // The line break is listed as the two characters \n, so code of several lines still takes one
    // line of the listing.
    EXPECT_NE(text.find("code \"x = 1;\\n" + std::string(90, 'b') + "\""), std::string::npos) << text;
    // Of the caption's 80 characters, 61 stay in front of the dots. The opening quote and the dots
    // enclose the run, so one character more or fewer fails the test.
    EXPECT_NE(text.find("caption \"" + caption.substr(0, 61) + "...\""), std::string::npos) << text;
}

// Code written as element text keeps its lines as written: a line comment
// ends at its line, and the code after it stays code.
TEST(Manifest, CodeTextKeepsItsLineBreaks) {
    const std::string dir = makeFolder("src_lines", "<game>\n  <object name=\"o\">\n    <event type=\"create\">\n"
                                                    "// a note\nx = 1;\r\n  y = 2;\n    </event>\n  </object>\n"
                                                    "  <room name=\"r\"><code>// set up\nz = 3;</code></room>\n</game>");
    qrb::Game g;
    std::string error;
    ASSERT_TRUE(qrb::LoadSourceFolder(dir, g, error)) << error;
    ASSERT_EQ(g.objects.size(), 1u);
    // The break after the start tag and the indent before the end tag are part of the code, and
    // "\r\n" has become "\n". Were the breaks condensed to spaces, "// a note" would swallow both
    // assignments.
    EXPECT_EQ(g.objects[0].events[0].actions[0].argument_texts[0], "\n// a note\nx = 1;\n  y = 2;\n    ");
    EXPECT_EQ(g.rooms[0].code, "// set up\nz = 3;");
    // TinyXML keeps this setting in a static member shared by the whole process. Reading with line
    // breaks kept needs it off, so it has to be on again afterwards for any other parsing in the
    // program.
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed()) << "the parser's global setting is put back";
}

// Images are read as the kind their name's extension names, as the runner
// reads them: a GIF by the runner's own reader (its first image), a BMP or
// PNG by that kind's checks and loader; the bytes of another kind under a
// name, or a name of no kind, are refused with the reason.
TEST(Manifest, ImagesAreReadAsTheKindTheirNameNames) {
    // Two pixels: colour 1 (blue), then colour 0 (red).
    const std::string gif = std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13) +
                            std::string("\xFF\x00\x00\x00\x00\xFF", 6) +
                            std::string("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x0C\x0A\x00\x3B", 16);
    // The GIF is joined from pieces of 13, 6 and 16 bytes, 35 in all. Their lengths are given
    // because each piece contains zero bytes, at which a plain literal would end.
    const std::string dir = scratch() + "/src_kinds";
    std::filesystem::create_directories(dir);
    // The same bytes go under three names, so the extension alone decides between being read and
    // being refused.
    writeText(dir + "/two.gif", gif);
    writeText(dir + "/two.png", gif);
    writeText(dir + "/two.dat", gif);
    writeBmp(dir + "/strip.bmp", 3, 2, 0x336699);
    // A BMP under a PNG name covers the opposite mix-up. Overwriting is allowed because copy_file
    // would otherwise fail on a file left by an earlier run.
    std::filesystem::copy_file(dir + "/strip.bmp", dir + "/strip.png", std::filesystem::copy_options::overwrite_existing);
    qrb::Image image;
    std::string error;
    ASSERT_TRUE(qrb::LoadImageFile(dir + "/two.gif", image, error)) << error;
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    // The blue pixel comes first and is 0xFFFF0000: in these words red is the lowest byte, blue
    // the third and alpha the top one.
    EXPECT_EQ(image.pixels, (std::vector<uint32_t> {0xFFFF0000u, 0xFF0000FFu}));
    // The image still holds the GIF's 2 x 1 pixels here, so the width of 3 also shows that a load
    // replaces what was there.
    ASSERT_TRUE(qrb::LoadImageFile(dir + "/strip.bmp", image, error)) << error;
    EXPECT_EQ(image.width, 3);
    for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>> {
             {"two.png", "not a PNG file"},
             {"strip.png", "not a PNG file"},
             {"two.dat", "named \".dat\" is not read"}}) {
        EXPECT_FALSE(qrb::LoadImageFile(dir + "/" + file, image, error)) << file;
        EXPECT_NE(error.find(reason), std::string::npos) << file << " gave: " << error;
    }
}

TEST(Manifest, BadFoldersAreRefusedWithTheElement) {
    // A value of the input is quoted by its first 48 bytes, printable.
    const std::string longWord = std::string(52, 'w') + "TAIL";
    // The word has 52 + 4 = 56 characters, so quoting 48 drops the last w's and the whole TAIL.
    // The limit counts bytes of the input, not characters shown: a leading \x02 takes one of the
    // 48 though it prints as four, which leaves 47 w's. A leading minus sign counts in the same
    // way.
    const std::string cutWord = std::string(48, 'w') + "...";
    // A manifest and a piece of the message it must give. Only a piece is compared, so a row can
    // leave out the element and line in front of the reason.
    struct Row {
        std::string manifest;
        std::string error;
    } rows[] = {
        {"<game><object name=\"o\" sprite=\"nope\"/></game>", "no sprite named \"nope\""},
        // An image that cannot be read says why.
        {"<game><sprite name=\"s\" image=\"missing.png\"/></game>",
         "cannot read the image %/missing.png: No such file or directory"},
        {"<game><background name=\"b\" image=\".\"/></game>", "cannot read the image %/.: not a regular file"},
        // An attribute or element no reader takes is refused by name, and a
        // strip needs as many columns as frames, at least one.
        {"<game><sprite name=\"s\" image=\"strip.bmp\" frams=\"2\"/></game>",
         "<sprite> at line 1: unknown attribute frams=\"2\""},
        {"<game><sprite name=\"s\" image=\"strip.bmp\" frames=\"0\"/></game>", "frames=\"0\" is not 1 or more"},
        {"<game><sprite name=\"s\" frames=\"-2\"/></game>", "frames=\"-2\" is not 1 or more"},
        {"<game><sprite name=\"s\" image=\"strip.bmp\" frames=\"13\"/></game>",
         "the image is 12 pixels wide, too narrow for 13 frames"},
        {"<game><roomorder sorted=\"yes\"/><room name=\"r\"/></game>",
         "<roomorder> at line 1: unknown attribute sorted=\"yes\""},
        {"<game><object name=\"o\"><evnt type=\"step\"/></object></game>", "<evnt> at line 1: unknown element"},
        {"<game><room name=\"r\"><instance object=\"o\" x=\"1\" tint=\"\x1b[31m\"/></room><object name=\"o\"/></game>",
         "<instance> at line 1: unknown attribute tint=\"\\x1b[31m\""},
        {"<game><room name=\"r\" width=\"wide\"/></game>", "width=\"wide\" is not a whole number"},
        {"<game><object name=\"o\"><event type=\"jump\"/></object></game>", "unknown event type \"jump\""},
        {"<game><gizmo/></game>", "<gizmo> at line 1: unknown element"},
        {"<game><object name=\"o\"><event type=\"step\"><action function=\"f\"><arg kind=\"word\">1</arg>"
         "</action></event></object></game>",
         "kind=\"word\" is not expression or string"},
        {"<game><script name=\"s\" file=\"none.zdr\"/></game>", "cannot read"},
        {"<game><script name=\"s\" file=\".\"/></game>", "not a regular file"},  // the folder itself
        {"<game><room name=\"r\" width=\"" + longWord + "\"/></game>",
         "width=\"" + cutWord + "\" is not a whole number"},
        {"<game><path name=\"p\"><point x=\"1\x01\"/></path></game>", "x=\"1\\x01\" is not a number"},
        {"<game><object name=\"o\" solid=\"" + longWord + "\"/></game>",
         "solid=\"" + cutWord + "\" is not true or false"},
        {"<game><object name=\"o\" sprite=\"" + longWord + "\"/></game>", "no sprite named \"" + cutWord + "\""},
        {"<game><object name=\"o\"><event type=\"\x02" + longWord + "\"/></object></game>",
         "unknown event type \"\\x02" + std::string(47, 'w') + "...\""},
        {"<game><object name=\"o\"><event type=\"step\"><action function=\"f\"><arg kind=\"" + longWord +
             "\">1</arg></action></event></object></game>",
         "kind=\"" + cutWord + "\" is not expression or string"},
        {"<game><sprite name=\"s\" frames=\"-" + std::string(60, '0') + "2\"/></game>",
         "frames=\"-" + std::string(47, '0') + "...\" is not 1 or more"},
        {"<game><sprite name=\"s\" " + longWord + "=\"" + longWord + "\"/></game>",
         "unknown attribute " + cutWord + "=\"" + cutWord + "\""},
        {"<game><" + longWord + "/></game>", "<" + cutWord + "> at line 1: unknown element"},
        {"<game guid=\"zz0102030405060708090a0b0c0d0e0f\"/>", "guid must be 32 hexadecimal digits"},
        {"<notgame/>", "the root element must be <game>"},
        {"<game>", "manifest.xml"},
    };
    // The running number gives each row a folder of its own: src_bad0, src_bad1 and so on.
    int n = 0;
    for (const Row& r : rows) {
        const std::string dir = makeFolder("src_bad" + std::to_string(n++), r.manifest);
        qrb::Game g;
        std::string error;
        EXPECT_FALSE(qrb::LoadSourceFolder(dir, g, error)) << r.manifest;
        // "%" stands for the source folder.
        std::string expected = r.error;
        // The folder's path is known only once it is made, so it is filled in here. Rows without
        // the sign are compared as they stand, and only the first sign is replaced.
        if (const size_t at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, dir);
        EXPECT_NE(error.find(expected), std::string::npos) << r.manifest << " gave: " << error;
    }
    qrb::Game g;
    std::string error;
    // Only the refusal is checked for a missing folder, not its message.
    EXPECT_FALSE(qrb::LoadSourceFolder(scratch() + "/no-such-folder", g, error));
    // A manifest that is a FIFO is refused at once, not waited on.
    const std::string fifoFolder = scratch() + "/src_fifo";
    std::filesystem::create_directories(fifoFolder);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // reader that opened first would hang the test. mkfifo fails if the path exists, which means
    // the scratch folder must not still hold this one from an earlier run.
    ASSERT_EQ(::mkfifo((fifoFolder + "/manifest.xml").c_str(), 0600), 0);
    EXPECT_FALSE(qrb::LoadSourceFolder(fifoFolder, g, error));
    EXPECT_NE(error.find("manifest.xml: not a regular file"), std::string::npos) << error;
    // So is an image that is a FIFO.
    const std::string fifoImage = makeFolder("src_fifo_image", "<game><sprite name=\"s\" image=\"pipe.bmp\"/></game>");
    // The FIFO can be made only after makeFolder has created the folder around it. The manifest
    // itself is an ordinary file this time, so the refusal has to come from the image reader.
    ASSERT_EQ(::mkfifo((fifoImage + "/pipe.bmp").c_str(), 0600), 0);
    EXPECT_FALSE(qrb::LoadSourceFolder(fifoImage, g, error));
    EXPECT_NE(error.find("cannot read the image " + fifoImage + "/pipe.bmp: not a regular file"), std::string::npos)
        << error;
}

}  // namespace
