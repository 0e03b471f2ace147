// Test hooks (see testhook.h). Nothing here runs in normal use beyond one test of
// a flag per hook.
#include "support/testhook.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace {
struct Hook {
  bool armed = false;
  std::string point;
  long at = 0;  // the time the action starts
  bool kill = false;
  long seen = 0;
};

Hook parse(const std::string& setting) {
  Hook h;
  size_t a = setting.find(':'), b = a == std::string::npos ? a : setting.find(':', a + 1);
  if (b == std::string::npos) return h;
  h.point = setting.substr(0, a);
  h.at = std::atol(setting.substr(a + 1, b - a - 1).c_str());
  std::string action = setting.substr(b + 1);
  h.kill = action == "kill";
  h.armed = h.at > 0 && (h.kill || action == "fail");
  return h;
}

Hook& hook() {
  static Hook h = [] {
    const char* v = std::getenv("XQ7_TEST_HOOK");
    return v ? parse(v) : Hook{};
  }();
  return h;
}
}  // namespace

bool TestHook(const char* point) {
  Hook& h = hook();
  if (!h.armed || h.point != point) return false;
  if (++h.seen < h.at) return false;
  if (h.kill) raise(SIGKILL);
  return true;
}

void TestHookArm(const std::string& setting) { hook() = parse(setting); }
