/*
 * Checks fixed user-facing texts and file filters from the messages header. It confirms that
 * full-width brackets sit at the expected byte offset, that texts joined by concatenation keep
 * their own leading and trailing spaces, and that each file filter splits into a description and a
 * pattern. Every check compares against a literal string, so an edit to one of these texts must be
 * made here too.
 */
#include "comm/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace velkor::comm {
namespace {

TEST(Messages, FullWidthBracketsAreUtf8) {
  // U+3010 and U+3011 are three bytes each in UTF-8.
  EXPECT_EQ(msg::SwitchSvControl.find("\xE3\x80\x90SV control\xE3\x80\x91"), 13u);
}

TEST(Messages, JoinedTextsKeepTheirSpaces) {
  const std::string line =
      std::string(msg::SearchCompleted) + std::to_string(3) + std::string(msg::Items);
  EXPECT_EQ(line, "Search Completed,Found 3 items");
  EXPECT_EQ(std::string(msg::ReadErrorPrefix) + std::string(msg::IllegalAddress),
            " Read error : illegal address  !!!");
}

TEST(Messages, FiltersSplitIntoDescriptionAndPattern) {
  struct Case {
    msg::FileFilter filter;
    const char* description;
    const char* pattern;
  };
  // Pattern case differs between filters (*.PAR but *.csv), and the comparison is exact, so case
  // matters.
  const Case cases[] = {
      {msg::ParameterFilesFilter, "Parameters backup files (*.par)", "*.PAR"},
      {msg::RecordFilesFilter, "Record files (*.rec)", "*.REC"},
      {msg::CsvFilesFilter, "Comma Seprated Values (*.csv)", "*.csv"},
      {msg::RampSoakFilesFilter, "Ramp soak table files (*.r$s)", "*.R$S"},
      {msg::MenuFilesFilter, "Menu setting files (*.m$s)", "*.M$S"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.filter.description(), c.description);
    EXPECT_EQ(c.filter.pattern(), c.pattern);
  }
}

}  // namespace
}  // namespace velkor::comm
