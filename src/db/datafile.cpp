// The open file under a table or index handle.
#include "db/datafile.h"

#include <cerrno>

#include "core/result.h"
#include "db/filelock.h"
#include "support/testhook.h"

// Opens a table or index file, falling back to reading only, and turns a refused or failed cached
// write into one code.
void DataFileCloser::operator()(std::FILE* f) const {
  if (f) {
    flForget(f);
    std::fclose(f);
  }
}

DataFile dfOpenForUpdate(const std::string& path, bool& readonly) {
  DataFile f(std::fopen(path.c_str(), "r+b"));
  readonly = !f && (errno == EACCES || errno == EROFS || errno == EPERM);
  // This open can fail too, giving null with readonly still true, so test the handle first.
  if (readonly) f.reset(std::fopen(path.c_str(), "rb"));
  return f;
}

int dfWrite(FileCache& c, std::FILE* fp, bool readonly, const char* hookPoint, long offset, const void* bytes,
            size_t n) {
  // A read-only file reaches neither the hook nor the cache.
  if (readonly || TestHook(hookPoint)) return RC_WRITE_FAILED;
  return fcWrite(c, fileno(fp), offset, bytes, n) == 0 ? RC_OK : RC_WRITE_FAILED;
}
