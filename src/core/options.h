// The SET options: their numbers and names in one table, the flags and texts
// every module reads, and the start-up values. Calls nothing else of the program.
#pragma once
#include <optional>
#include <string>

// The options SET knows by name, in option-number order: X(NAME) for each.
#define XQ7_SET_OPTIONS(X)                                                                          \
  X(C0) X(C1) X(C2) X(R1) X(ALTERNATE) X(BELL) X(CARRY) X(COLON) X(CONFIRM) X(CONSOLE) X(DATE)     \
  X(DEFAULT) X(DELETED) X(DEBUG) X(ECHO) X(EJECT) X(ESCAPE) X(EXACT) X(FORMAT) X(HEADING)          \
  X(INTENSITY) X(LINKAGE) X(MARGIN) X(PRINT) X(RAW) X(SCREEN) X(STEP) X(TALK)

// Option numbers: indexes into g_opt and g_optval.
enum OptNo {
#define XQ7_OPT_NUMBER(name) OPT_##name,
  XQ7_SET_OPTIONS(XQ7_OPT_NUMBER)
#undef XQ7_OPT_NUMBER
  OPT_INSERT = 29,  // insert mode of the field editors; has no SET name
  OPT_COUNT = 40
};

// The option names, indexed by option number (C0 ... TALK).
inline constexpr const char* g_optname[] = {
#define XQ7_OPT_NAME(name) #name,
    XQ7_SET_OPTIONS(XQ7_OPT_NAME)
#undef XQ7_OPT_NAME
};
constexpr int kOptNames = sizeof g_optname / sizeof g_optname[0];
static_assert(kOptNames == 28 && OPT_TALK == 27, "the named options are numbered 0 to 27, below OPT_INSERT");

extern int g_opt[OPT_COUNT];                            // SET option flags
extern std::optional<std::string> g_optval[OPT_COUNT];  // SET option texts

// The option of that name, compared without regard to case; -1 when none.
int OptFind(const std::string& name);
// The start-up values: CONSOLE, COLON, INTENSITY, TALK and SCREEN on, the rest
// off, no texts.
void OptInit();
// SET TALK is on: commands report what they did.
inline bool Talk() { return g_opt[OPT_TALK] != 0; }
