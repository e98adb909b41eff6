// The help pages in data/help: every link, picture and keyword target exists, every page can be
// reached from the contents, and the messages and generator kinds of the program are all
// explained. scripts/check_help_links.py makes the same link checks outside the test suite.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
// libstdc++'s regex trips a false -Wmaybe-uninitialized in optimised sanitizer builds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/status.h"
#include "sources/gen_catalogue.h"

namespace cirvo {
namespace {

namespace fs = std::filesystem;

// Built from the CIRVO_SOURCE_DIR macro, so the pages under test are those of the source tree.
// Pages() reads through this path only when a test first calls it, after the constant has been
// constructed.
const fs::path kHelp = fs::path(CIRVO_SOURCE_DIR) / "data" / "help";

struct Link {
  std::string attribute;  // "href" or "src"
  std::string target;
};

// ParsePage fills one of these per page. The anchors are a set because only their presence
// matters, while links keeps every occurrence, so a bad target used twice is reported twice.
struct Page {
  std::string html;
  std::set<std::string> anchors;
  std::vector<Link> links;
};

// Binary mode keeps the bytes as they are on disk: the PNG check compares \r\n and \x1a exactly,
// and Keywords() strips a '\r' itself. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char holds for non-ASCII bytes
  // where char is signed; hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Anchors (<a name>, id attributes) and links (<a href>, <img src>) of one page.
Page ParsePage(const std::string& html) {
  Page page;
  page.html = html;
  // A letter must follow '<', so closing tags and comments do not match. The tag ends at the first
  // '>', and only values in double quotes are found by the second pattern: a link written with
  // single quotes would go unchecked.
  static const std::regex tag(R"(<([A-Za-z][A-Za-z0-9]*)\b([^>]*)>)");
  static const std::regex attribute(R"re(([A-Za-z-]+)\s*=\s*"([^"]*)")re");
  for (auto t = std::sregex_iterator(html.begin(), html.end(), tag); t != std::sregex_iterator();
       ++t) {
    const std::string name = Lower((*t)[1]);
    // The inner iterators point into this string, so it has to be a named copy that outlives the
    // loop over the attributes.
    const std::string attrs = (*t)[2];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attribute);
         a != std::sregex_iterator(); ++a) {
      const std::string key = Lower((*a)[1]);
      const std::string value = (*a)[2];
      // An id counts on any element, a name only on <a>, so the name of a <meta> tag does not
      // become an anchor.
      if (key == "id" || (name == "a" && key == "name")) page.anchors.insert(value);
      if ((name == "a" && key == "href") || (name == "img" && key == "src"))
        page.links.push_back({key, value});
    }
  }
  return page;
}

const std::map<std::string, Page>& Pages() {
  // Parsed once and shared by all the tests. A missing folder gives an empty map, since
  // directory_iterator would throw; loops over the pages then check nothing, and the tests for
  // fixed files and for the number of links are what fail.
  static const std::map<std::string, Page> pages = [] {
    std::map<std::string, Page> result;
    if (!fs::is_directory(kHelp)) return result;
    for (const auto& entry : fs::directory_iterator(kHelp))
      if (entry.path().extension() == ".html")
        result[entry.path().filename().string()] = ParsePage(ReadFile(entry.path()));
    return result;
  }();
  return pages;
}

// Problems with a link target "page.html#anchor", "#anchor" or "img/x.png", seen from page `from`.
std::string TargetProblem(const std::string& from, const std::string& target, bool picture) {
  // An empty result means the target is good, otherwise it is the reason, ready to be printed by
  // the caller.
  if (target.empty()) return "empty link";
  if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0 ||
      target[0] == '/')
    return "not a relative link inside the help";
  // Without a '#' the substr up to npos takes the whole target as the file. With "#top" seen from
  // scope.html, hash is 0, file is empty and anchor is "top", so the page looked in is scope.html
  // itself.
  const size_t hash = target.find('#');
  const std::string file = target.substr(0, hash);
  const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
  const std::string page = file.empty() ? from : file;
  if (!fs::is_regular_file(kHelp / page)) return "no such file";
  if (picture) {
    // The eight bytes are the PNG signature. A shorter file gives a shorter head, which simply
    // compares unequal.
    const std::string head = ReadFile(kHelp / page).substr(0, 8);
    return head == std::string("\x89PNG\r\n\x1a\n", 8) ? "" : "not a PNG picture";
  }
  if (!anchor.empty()) {
    const auto p = Pages().find(page);
    if (p == Pages().end()) return "anchor in a file that is not a help page";
    if (!p->second.anchors.count(anchor)) return "no anchor '" + anchor + "' in " + page;
  }
  return "";
}

// The line number counts from 1 for the failure messages, and raw holds the whole line to detect
// repeats.
struct Keyword {
  int line;
  std::string key, target, raw;
};

std::vector<Keyword> Keywords() {
  std::vector<Keyword> keywords;
  std::istringstream in(ReadFile(kHelp / "keywords.txt"));
  std::string line;
  // The number goes up in the loop header, so skipped blank lines still count and a failure names
  // the line an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const size_t tab = line.find('\t');
    Keyword k{number, "", "", line};
    // Only the first tab splits the line; a second one stays in the target, where
    // EveryKeywordTargetExists looks for it. A line without a tab keeps an empty key, which that
    // test rejects too.
    if (tab != std::string::npos) {
      k.key = line.substr(0, tab);
      k.target = line.substr(tab + 1);
    }
    keywords.push_back(k);
  }
  return keywords;
}

// The page text with tags removed, the common entities decoded and blanks collapsed.
std::string PlainText(const std::string& html) {
  // Each tag becomes a blank, not nothing, so the words of neighbouring table cells do not run
  // together. It also means that a tag inside a quoted message puts a blank there and breaks an
  // exact match.
  std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  // The ampersand must come last: "&amp;gt;" then ends as the text "&gt;", whereas decoding it
  // first would turn it into ">".
  const std::pair<const char*, const char*> entities[] = {
      {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    // The search goes on behind the inserted text, so "&amp;amp;" becomes "&amp;" and is not
    // decoded a second time.
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
      text.replace(at, std::string(entity).size(), plain), at += std::string(plain).size();
  }
  std::string collapsed;
  for (char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    // Leading blanks are dropped and a run shrinks to one, but a single blank can remain at the
    // end.
    if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += blank ? ' ' : c;
  }
  return collapsed;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

TEST(HelpPages, TheContentsThePagesAndTheKeywordListExist) {
  for (const char* name : {"index.html", "drawing.html", "elements.html", "subcircuits.html",
                           "generators.html", "scope.html", "frequency.html", "files.html",
                           "messages.html", "keywords.html", "keywords.txt"})
    EXPECT_TRUE(fs::is_regular_file(kHelp / name)) << name;
  for (const auto& [name, page] : Pages())
    EXPECT_NE(page.html.find("<title>"), std::string::npos) << name << " has no title";
}

TEST(HelpPages, EveryLinkAndPictureTargetExists) {
  int links = 0;
  for (const auto& [name, page] : Pages()) {
    for (const Link& link : page.links) {
      ++links;
      EXPECT_EQ(TargetProblem(name, link.target, link.attribute == "src"), "")
          << name << ": " << link.target;
    }
  }
  // Also fails when no page was read, in which case the loop above has checked nothing.
  EXPECT_GT(links, 100);  // the pages are cross-linked, not nearly empty
}

TEST(HelpPages, EveryKeywordTargetExists) {
  const std::vector<Keyword> keywords = Keywords();
  EXPECT_GT(keywords.size(), 100u);
  std::set<std::string> seen;
  for (const Keyword& k : keywords) {
    ASSERT_FALSE(k.key.empty()) << "keywords.txt:" << k.line << ": " << k.raw;
    EXPECT_EQ(k.target.find('\t'), std::string::npos) << "keywords.txt:" << k.line;
    EXPECT_NE(k.target.find('#'), std::string::npos) << "keywords.txt:" << k.line;
    // The page index.html only matters for a target that starts with '#', which would be looked up
    // there.
    EXPECT_EQ(TargetProblem("index.html", k.target, false), "")
        << "keywords.txt:" << k.line << ": " << k.target;
    // The whole line is compared, so one keyword may appear with several targets; only an exact
    // repeat fails.
    EXPECT_TRUE(seen.insert(k.raw).second) << "keywords.txt:" << k.line << " repeats a line";
  }
}

TEST(HelpPages, EveryPageIsReachableFromTheContents) {
  std::set<std::string> reached;
  std::vector<std::string> todo{"index.html"};
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    const auto p = Pages().find(name);
    // Inserting into the set doubles as the visited test, so pages that link to each other do not
    // loop forever. Pictures and other files are not in Pages() and are dropped before they can
    // count as reached.
    if (p == Pages().end() || !reached.insert(name).second) continue;
    for (const Link& link : p->second.links) {
      const std::string file = link.target.substr(0, link.target.find('#'));
      if (!file.empty()) todo.push_back(file);
    }
  }
  for (const auto& [name, page] : Pages()) EXPECT_TRUE(reached.count(name)) << name;
}

// keywords.html is made from keywords.txt by scripts/make_help_keywords.py: the two must agree.
TEST(HelpPages, TheKeywordIndexPageListsEveryKeyword) {
  const auto p = Pages().find("keywords.html");
  ASSERT_NE(p, Pages().end());
  const std::string& page = p->second.html;
  // The pattern accepts href as the only attribute and no tags inside the link text. An entry
  // written in another form is not seen and shows up below as missing.
  static const std::regex link(R"re(<a href="([^"#]*#[^"]*)">([^<]*)</a>)re");
  std::set<std::pair<std::string, std::string>> listed;  // (keyword, target)
  for (auto l = std::sregex_iterator(page.begin(), page.end(), link); l != std::sregex_iterator();
       ++l) {
    const std::string target = PlainText((*l)[1]);
    if (target.rfind("#letter-", 0) == 0 || target == "#top") continue;  // the page's own jumps
    listed.insert({PlainText((*l)[2]), target});
  }
  std::set<std::pair<std::string, std::string>> wanted;
  // The keyword goes through PlainText as the page text does, so differences in blanks cannot make
  // the two sides disagree.
  for (const Keyword& k : Keywords()) wanted.insert({PlainText(k.key), k.target});
  for (const auto& w : wanted)
    EXPECT_TRUE(listed.count(w)) << w.first << " -> " << w.second
                                 << " is missing: run scripts/make_help_keywords.py";
  for (const auto& l : listed)
    EXPECT_TRUE(wanted.count(l)) << l.first << " -> " << l.second << " is not in keywords.txt";
}

// Every status message the program can show is on the messages page with its own anchor and
// a keyword, in the exact words of the status line.
TEST(HelpPages, EveryStatusMessageIsExplained) {
  const auto p = Pages().find("messages.html");
  ASSERT_NE(p, Pages().end());
  const std::string text = PlainText(p->second.html);
  std::map<std::string, std::string> keywordTarget;
  // emplace keeps the first target of a repeated key, so the line that points to the message's own
  // section must come first in keywords.txt.
  for (const Keyword& k : Keywords()) keywordTarget.emplace(k.key, k.target);

  std::vector<int> codes;
  // The list is kept by hand: 1 to 34 without 27 and 28, and three more, 35 codes in all. A new
  // status code is checked only once it is added here.
  for (int code = 1; code <= 34; ++code)
    if (code != 27 && code != 28) codes.push_back(code);
  codes.insert(codes.end(), {41, 42, 100});
  for (int code : codes) {
    const std::string anchor = "msg" + std::to_string(code);
    EXPECT_TRUE(p->second.anchors.count(anchor)) << "no anchor " << anchor;
    const std::string exact = StatusText(code);  // quoted with its own blanks (code 17)
    const std::string message = Trim(exact);
    if (message.empty()) continue;  // code 34 shows the system's own text
    EXPECT_NE(text.find("\"" + exact + "\""), std::string::npos) << code << ": " << message;
    const auto k = keywordTarget.find(message);
    ASSERT_NE(k, keywordTarget.end()) << "no keyword for " << message;
    EXPECT_EQ(k->second, "messages.html#" + anchor) << message;
  }
  EXPECT_NE(text.find("\"Undefined trap\""), std::string::npos);
}

// Every generator kind of the shipped data file is described under its match text.
TEST(HelpPages, EveryGeneratorKindIsExplained) {
  Model m;
  m.ProgramFolder = (fs::path(CIRVO_SOURCE_DIR) / "data").string();
  GenCatalogue cat;
  ASSERT_TRUE(LoadGenCatalogue(m, cat)) << m.GenDataError;
  const auto p = Pages().find("generators.html");
  ASSERT_NE(p, Pages().end());
  std::map<std::string, std::string> keywordTarget;
  for (const Keyword& k : Keywords()) keywordTarget.emplace(k.key, k.target);

  int described = 0;
  for (int k = 1; k <= cat.KindCount; ++k) {
    if (k == kGenUnused) continue;
    const std::string match = m.GenKindName[size_t(k)];
    ASSERT_NE(match, "%") << "kind " << k;
    const std::string anchor = "k" + std::to_string(k);
    EXPECT_TRUE(p->second.anchors.count(anchor)) << "no section for kind " << k;
    EXPECT_NE(p->second.html.find("<code>" + match + "</code>"), std::string::npos) << match;
    const auto kw = keywordTarget.find(match);
    ASSERT_NE(kw, keywordTarget.end()) << "no keyword " << match;
    EXPECT_EQ(kw->second, "generators.html#" + anchor) << match;
    ++described;
  }
  // Every kind the program has is in the data file and the help.
  int registered = 0;
  // Counts what the program registers, independently of the data file, so a kind present on one
  // side only makes the totals differ. The lower bound stops both from shrinking together
  // unnoticed.
  for (int k = 1; k <= kGenKindsRead; ++k) registered += FindGeneratorKind(k) != nullptr ? 1 : 0;
  EXPECT_EQ(described, registered);
  EXPECT_GE(registered, 18);
}

}  // namespace
}  // namespace cirvo
