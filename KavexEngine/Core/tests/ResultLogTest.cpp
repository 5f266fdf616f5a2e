/*
 * Checks that result codes map to fixed texts and follows a log line from formatting to the sink
 * that receives it. PError::report puts the recorded location before the message, and the finished
 * text goes to whichever PTTYCallback is current. The location and the current sink outlive a
 * single call, so the tests that touch them set them up first and put them back at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kavex/Core/PResult.h"
#include "TestSink.h"

TEST(ResultCodes, EveryCodeHasItsFixedText) {
  struct Row {
    PResult code;
    const char* text;
  };
  const Row rows[] = {
      {0, "No Error"},
      {1, "A pointer argument was set to NULL"},
      {2, "An argument value was negative"},
      {3, "An argument value was out of range"},
      {4, "An argument string was empty"},
      {5, "An argument value was invalid"},
      {6, "The data source was corrupt"},
      {7, "Insufficient information was given to the function"},
      {8, "This function is now obsolete"},
      {9, "The function generated an unknown error"},
      {10, "The file does not exist"},
      {11, "Access to the file was denied"},
      {12, "The file is write protected"},
      {13, "Application is out of memory"},
      {14, "Unable to allocate or lock resource"},
      {15, "The DLL required is not loaded"},
      {16, "The loaded DLL is an incorrect version"},
      {17, "Insufficient data was available from the array or file"},
      {18, "An object with the same name already exists"},
      {19, "The requested object was not found"},
      {20, "The object was of the wrong type"},
      {21, "Some data required has not been correctly initialized before use"},
      {22, "The function is trying to update a value that can only be set once"},
      {23, "The function could not complete because it tries to use a feature (or set of features) not currently "
           "supported."},
      {24, "PError::getErrorString: Result ID out of known result range"},
      {1000, "PError::getErrorString: Result ID out of known result range"},
      {-1, "UNKNOWN"},
  };
  // The code is streamed into the failure message because codes 24 and 1000 share one text, so the
  // text alone would not tell which row failed.
  for (const Row& r : rows) EXPECT_STREQ(PError::getErrorString(r.code), r.text) << r.code;
}

TEST(Log, ReportPrefixesTheRecordedLocation) {
  RecordingSink sink;
  // The location stays recorded between calls, so it is cleared first; otherwise one left by
  // earlier code would prefix the "plain 5" line.
  PError::setErrorLocation(nullptr, 0, nullptr);
  PError::report("plain %d", 5);
  // With a null third argument the prefix still has three parts, and "unknown" takes the place of
  // the missing one.
  PError::setErrorLocation("file.cpp", 7, nullptr);
  PError::report("located");
  PError::setErrorLocation(nullptr, 0, nullptr);
  auto lines = sink.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, 3);
  EXPECT_EQ(lines[0].text, "plain 5\n");
  EXPECT_EQ(lines[1].text, "file.cpp(7): unknown: located\n");
  // The report buffer holds the last message without the newline the sink received, and clearing
  // the location does not change it.
  EXPECT_STREQ(PError::getReportBuffer(), "file.cpp(7): unknown: located");
}

TEST(Log, LongLinesAreCutAndSinksComeAndGo) {
  PTTYCallback* firstPrevious = nullptr;
  {
    RecordingSink sink;
    std::string big(20000, 'x');
    PTTYCallback::Printf(2, "%s", big.c_str());
    ASSERT_EQ(sink.lines().size(), 1u);
    // The 20000 characters arrive as one line of 16383; the rest is dropped, not sent as a second
    // line.
    EXPECT_EQ(sink.lines()[0].text.size(), 16383u);
    // A sink destroyed while current hands the log back to the default sink.
    auto* temporary = new RecordingSink();
    EXPECT_TRUE(PTTYCallback::IsCurrent(temporary));
    // The constructor has already made temporary current, so sink is put back and temporary
    // installed again to see SetCurrent return the callback it replaced.
    PTTYCallback::SetCurrent(&sink);
    firstPrevious = PTTYCallback::SetCurrent(temporary);
    EXPECT_EQ(firstPrevious, &sink);
    PTTYCallback* keep = PTTYCallback::GetCurrent();
    EXPECT_EQ(keep, temporary);
    // Destroying the current sink restores its own previous (the recording
    // helper) and the base destructor falls back to the default otherwise.
    delete temporary;
    EXPECT_FALSE(PTTYCallback::IsCurrent(temporary));
  }
  EXPECT_TRUE(PTTYCallback::IsCurrent(PTTYCallback::GetDefault()));
  struct Plain : PTTYCallback {
    int output(int, const char*) override { return 0; }
  };
  auto* plain = new Plain();
  // Plain does not restore a previous callback itself, so after the delete only the base
  // destructor can bring the default back.
  EXPECT_EQ(PTTYCallback::SetCurrent(plain), PTTYCallback::GetDefault());
  delete plain;
  EXPECT_TRUE(PTTYCallback::IsCurrent(PTTYCallback::GetDefault()));
}
