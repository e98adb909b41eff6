/*
 * Stands in for the user during one sweep run: questions are answered at once and their texts
 * collected, while time and date come from the system clocks.
 */
#include "sweep/sweep_host.h"

#include <chrono>
#include <ctime>

namespace cirvo {

MsgResult SweepHost::MessageBox(const std::string& text, const std::string& title,
                                MsgButtons buttons, MsgIcon) {
  Messages.push_back(title.empty() ? text : title + ": " + text);
  return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes
                                                                            : MsgResult::Ok;
}

double SweepHost::SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The result goes into a local struct rather than a shared static buffer, so hosts on several
  // threads do not disturb each other.
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

double SweepHost::MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string SweepHost::Date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d-%m-%Y", &local);
  return text;
}

double SweepHost::Random() {
  random_ = random_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // 53 bits fit a double exactly, so scaling by 2^-53 gives at most 1 - 2^-53, never 1.
  return static_cast<double>(random_ >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace cirvo
