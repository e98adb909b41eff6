/*
 * Checks a command's words against its usage line, which is the only description of what the
 * command takes. ReadUsage turns that line into a table of options and a list of arguments;
 * ParseCommandLine and AsksForHelp each build it afresh and walk the words with it. ParsedArgs
 * keeps the options in the order given, and its lookups scan that list.
 */
#include "cli_options.h"

#include <cstdio>
#include <map>

#include "exit_codes.h"

namespace cirvo::cli {
namespace {

// What a command accepts, read from its usage line.
struct Accepted {
  std::map<std::string, std::string> options;  // name -> its value's name ("" for none)
  std::vector<std::string> arguments;
};

// Splits the line at spaces and sorts the words: "time FILE.ckt [--csv FILE]" gives the argument
// "FILE.ckt" and the option "--csv" with the value name "FILE". An argument must not be written in
// brackets with a leading dash, as "[-" marks an option.
Accepted ReadUsage(const std::string& usage) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < usage.size()) {
    size_t end = usage.find(' ', start);
    if (end == std::string::npos) end = usage.size();
    if (end > start) words.push_back(usage.substr(start, end - start));
    start = end + 1;
  }
  Accepted accepted;
  for (size_t i = 1; i < words.size(); ++i) {  // words[0] is the command's name
    std::string word = words[i];
    if (word.rfind("[-", 0) == 0) {
      bool closed = false;
      std::string name = word.substr(1);
      if (size_t bracket = name.find(']'); bracket != std::string::npos) {
        name.erase(bracket);
        closed = true;
      }
      std::string value;
      if (!closed && i + 1 < words.size()) {
        value = words[++i];
        // The value's name must be a single word holding the closing bracket: without one, find
        // gives npos and erase throws std::out_of_range.
        value.erase(value.find(']'));
      }
      // "[--tran|--ac]": either option.
      size_t from = 0;
      // For "--tran|--ac" the bar is at 6, so the second name starts at 7 and ends at 11, and from
      // = 12 ends the loop. Each name gets its own entry with the same value name.
      while (from <= name.size()) {
        size_t bar = name.find('|', from);
        if (bar == std::string::npos) bar = name.size();
        accepted.options[name.substr(from, bar - from)] = value;
        from = bar + 1;
      }
    } else {
      accepted.arguments.push_back(word);
    }
  }
  return accepted;
}

// An argument word such as "net|sorted|state" lists the only values it takes.
bool IsChoice(const std::string& word, const std::string& given) {
  // A word without a bar is a placeholder and takes any text; otherwise the whole choice must
  // match, so "sort" does not pass for "sorted".
  if (word.find('|') == std::string::npos) return true;
  size_t from = 0;
  while (from <= word.size()) {
    size_t bar = word.find('|', from);
    if (bar == std::string::npos) bar = word.size();
    if (word.compare(from, bar - from, given) == 0 && bar - from == given.size()) return true;
    from = bar + 1;
  }
  return false;
}

}  // namespace

bool ParsedArgs::Has(const std::string& name) const {
  for (const auto& option : Options)
    if (option.first == name) return true;
  return false;
}

std::string ParsedArgs::Value(const std::string& name, const std::string& fallback) const {
  // The scan goes on after a match, so a later option replaces an earlier one: "--csv a --csv b"
  // gives "b".
  std::string value = fallback;
  for (const auto& option : Options)
    if (option.first == name) value = option.second;
  return value;
}

std::vector<std::string> ParsedArgs::Values(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& option : Options)
    if (option.first == name) values.push_back(option.second);
  return values;
}

// Stops at the first word that does not fit; parsed then holds what was read before it.
bool ParseCommandLine(const std::string& usage, const std::vector<std::string>& args,
                      ParsedArgs& parsed, std::string& error) {
  const Accepted accepted = ReadUsage(usage);
  parsed = ParsedArgs();
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    // The size test lets a lone "-" through as an argument.
    if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::string name = arg, value;
      bool valueGiven = false;
      if (arg.rfind("--", 0) == 0) {
        // Split at the first "=" only, so "--set=7=2m" gives the value "7=2m".
        if (size_t eq = arg.find('='); eq != std::string::npos) {
          name = arg.substr(0, eq);
          value = arg.substr(eq + 1);
          valueGiven = true;
        }
      } else if (arg.size() > 2) {  // -oVALUE
        // One-letter options cannot be bundled: "-ab" is "-a" with the value "b", and an error if
        // "-a" takes none.
        name = arg.substr(0, 2);
        value = arg.substr(2);
        valueGiven = true;
      }
      auto option = accepted.options.find(name);
      if (option == accepted.options.end()) {
        error = "unknown option '" + name + "'";
        return false;
      }
      if (option->second.empty()) {
        if (valueGiven) {
          error = "option " + name + " takes no value";
          return false;
        }
      } else if (!valueGiven) {
        if (i + 1 >= args.size()) {
          error = "option " + name + " needs a value (" + option->second + ")";
          return false;
        }
        // The next word is taken whatever it looks like, so even "--" here is a value and does not
        // end the options.
        value = args[++i];
      }
      // Catches both forms, "--csv=" and "--csv" followed by an empty word.
      if (!option->second.empty() && value.empty()) {
        error = "option " + name + " needs a value (" + option->second + "), not an empty one";
        return false;
      }
      parsed.Options.emplace_back(name, value);
      continue;
    }
    const size_t n = parsed.Arguments.size();
    // Checked first, because n indexes the accepted arguments below.
    if (n >= accepted.arguments.size()) {
      error = "unexpected argument '" + arg + "'";
      return false;
    }
    if (arg.empty()) {
      error = "empty " + accepted.arguments[n];
      return false;
    }
    if (!IsChoice(accepted.arguments[n], arg)) {
      error = "'" + arg + "' is not one of " + accepted.arguments[n];
      return false;
    }
    parsed.Arguments.push_back(arg);
  }
  // Every argument in the usage line is required; arguments fill in order, so the count is the
  // index of the first one missing.
  if (parsed.Arguments.size() < accepted.arguments.size()) {
    error = "missing " + accepted.arguments[parsed.Arguments.size()];
    return false;
  }
  return true;
}

ParsedArgs ReadCommandLine(const std::string& usage, const std::vector<std::string>& args) {
  ParsedArgs parsed;
  std::string error;
  // Result and message are dropped, so args must have passed ParseCommandLine with the same usage
  // before.
  ParseCommandLine(usage, args, parsed, error);
  return parsed;
}

bool AsksForHelp(const std::string& usage, const std::vector<std::string>& args) {
  const Accepted accepted = ReadUsage(usage);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
    // "--csv -h" names a file "-h".
    auto option = accepted.options.find(arg);
    // Skips the value as ParseCommandLine does. "--csv=x" is not found under that spelling and
    // skips nothing, which is right as its value is in the same word.
    if (option != accepted.options.end() && !option->second.empty()) ++i;
  }
  return false;
}

int UsageError(const std::string& command, const std::string& what) {
  if (command.empty())
    std::fprintf(stderr, "cirvo-cli: %s (try 'cirvo-cli --help')\n", what.c_str());
  else
    std::fprintf(stderr, "cirvo-cli %s: %s (try 'cirvo-cli help %s')\n", command.c_str(),
                 what.c_str(), command.c_str());
  return kExitUsage;
}

}  // namespace cirvo::cli
