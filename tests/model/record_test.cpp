/*
 * Checks the text record format from both ends: chained writer calls must give exact bytes, and a
 * reader hands fields back one call at a time. The reader's place in the data and its failed state
 * carry over between calls, so each test's reads depend on their order.
 */
#include "model/record.h"

#include <gtest/gtest.h>

namespace cirvo {
namespace {

TEST(RecordWriter, LinesFieldsAndQuotes) {
  RecordWriter w;
  w.Text("CRV").Number(6).Number(-17).Text("a, \"b\"\r\nc").EndLine();
  w.TextLine("");
  w.NumberLine(0);
  EXPECT_EQ(w.Data(), "\"CRV\",6,-17,\"a, 'b'\r\nc\"\r\n\"\"\r\n0\r\n");
}

TEST(RecordReader, ReadsFieldsWhateverTheLines) {
  // Text after a closing quote, here junk, is dropped up to the line end, and unquoted text loses
  // its outer blanks.
  RecordReader r("\"CRV\",6, 12 ,\"multi\r\nline, text\"  junk\r\n  plain text  \r\n-3\n\"\"\r\n");
  std::string s;
  long n = 0;
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "CRV");
  ASSERT_TRUE(r.ReadNumber(n, -32768, 32767));
  EXPECT_EQ(n, 6);
  ASSERT_TRUE(r.ReadNumber(n, -32768, 32767));
  EXPECT_EQ(n, 12);
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "multi\r\nline, text");
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "plain text");
  int16_t small = 0;
  ASSERT_TRUE(r.ReadInt16(small));
  EXPECT_EQ(small, -3);
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.ReadText(s));
  EXPECT_TRUE(r.Failed());
}

TEST(RecordReader, NumberErrorsNameTheLine) {
  struct Case {
    const char* data;
  } cases[] = {{"1\r\n40000\r\n"}, {"1\r\nabc\r\n"}, {"1\r\n"}, {"1\r\n12x\r\n"}};
  for (const auto& c : cases) {
    RecordReader r(c.data, "test.ckt");
    int16_t v = 0;
    EXPECT_TRUE(r.ReadInt16(v));
    EXPECT_FALSE(r.ReadInt16(v)) << c.data;
    EXPECT_NE(r.Error().find("test.ckt, line 2"), std::string::npos) << r.Error();
    // After a failure every read fails.
    std::string s;
    EXPECT_FALSE(r.ReadText(s));
  }
}

TEST(RecordReader, UnterminatedQuoteRunsToTheEnd) {
  RecordReader r("\"abc,def");
  std::string s;
  ASSERT_TRUE(r.ReadText(s));
  EXPECT_EQ(s, "abc,def");
  EXPECT_FALSE(r.ReadText(s));
}

}  // namespace
}  // namespace cirvo
