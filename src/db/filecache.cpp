// Blocks of table and index files in memory, shared by every handle on one file,
// with one bound on the memory of all of them together.
#include "db/filecache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

constexpr long kBlock = 8192;  // bytes of one block, which starts at a multiple of its size

struct FileCache;

struct Block {
  FileCache* owner = nullptr;
  long no = 0;                       // block number: the block holds bytes no * kBlock on
  std::vector<unsigned char> bytes;  // kBlock bytes; zero past the end of the file
  long dlo = 0, dhi = 0;             // the held bytes not yet written, dlo == dhi when none
  Block* newer = nullptr;            // the neighbours in the order of last use
  Block* older = nullptr;
};

// Every cached block of every file, in the order of their last use. Plain pointers:
// caches of handles that live to the end of the process may go after every other
// static object.
constexpr size_t kMaxBlocks = 8 * (kFcBudget / kBlock);  // room for blocks that cannot be written out
static Block* newest = nullptr;
static Block* oldest = nullptr;
static size_t nBlocks = 0;

struct FileCache {
  dev_t dev = 0;
  ino_t ino = 0;
  long size = 0;  // length of the file, held writes included
  long disk = 0;  // length of the file as the system has it
  std::vector<std::unique_ptr<Block>> blocks;  // by block number; null when not cached
  int holds = 0;
  int wfd = -1;     // where held writes go
  int failed = 0;   // a held write that had to make room did not reach the file
  ~FileCache();
};

static std::vector<std::weak_ptr<FileCache>> caches;

static void unchain(Block& b) {
  (b.newer ? b.newer->older : newest) = b.older;
  (b.older ? b.older->newer : oldest) = b.newer;
  b.newer = b.older = nullptr;
}

static void chainNewest(Block& b) {
  b.older = newest;
  b.newer = nullptr;
  (newest ? newest->newer : oldest) = &b;
  newest = &b;
}

// Takes the block out of the cache; its memory, for the caller to use again.
static std::unique_ptr<Block> takeBlock(Block& b) {
  unchain(b);
  --nBlocks;
  return std::move(b.owner->blocks[static_cast<size_t>(b.no)]);
}

static void dropBlock(Block& b) { takeBlock(b); }

static void dropAll(FileCache& c) {
  for (auto& b : c.blocks)
    if (b) dropBlock(*b);
  c.blocks.clear();
}

FileCache::~FileCache() { dropAll(*this); }

// Calls transfer (pread or pwrite) until the n bytes at offset are moved or a call
// moves none; the count moved.
template <typename Byte, typename Transfer>
static size_t transferAll(Transfer transfer, int fd, long offset, Byte* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = transfer(fd, bytes + done, n - done, offset + static_cast<long>(done));
    if (k <= 0) break;
    done += static_cast<size_t>(k);
  }
  return done;
}

static size_t preadAll(int fd, long offset, unsigned char* bytes, size_t n) {
  return transferAll(::pread, fd, offset, bytes, n);
}

static size_t pwriteAll(int fd, long offset, const unsigned char* bytes, size_t n) {
  return transferAll(::pwrite, fd, offset, bytes, n);
}

// Writes the held bytes of a block to its file; false when they did not all get there.
static bool writeHeld(Block& b) {
  if (b.dlo >= b.dhi) return true;
  FileCache& c = *b.owner;
  long at = b.no * kBlock + b.dlo;
  size_t n = static_cast<size_t>(b.dhi - b.dlo);
  size_t put = c.wfd < 0 ? 0 : pwriteAll(c.wfd, at, b.bytes.data() + b.dlo, n);
  if (put > 0) c.disk = std::max(c.disk, at + static_cast<long>(put));
  if (put < n) return false;
  b.dlo = b.dhi = 0;
  return true;
}

// Makes room for one more block: the least recently used goes, and its memory is
// given back for the new one. A held block whose bytes cannot be written stays, and
// its file reports the failure at its release. False when there is no room: every
// block is held by a file whose writes fail.
static bool makeRoom(std::unique_ptr<Block>& spare) {
  while (static_cast<long>(nBlocks) * kBlock >= kFcBudget) {
    Block* victim = oldest;
    while (victim && victim->owner->failed) victim = victim->newer;
    if (!victim) return nBlocks < kMaxBlocks;
    if (writeHeld(*victim))
      spare = takeBlock(*victim);
    else
      victim->owner->failed = 1;
  }
  return true;
}

// Block no of the file, read in when it is not cached (unless whole is set: the
// caller is about to fill all of it). Null when the file does not deliver it.
static Block* getBlock(FileCache& c, int fd, long no, bool whole) {
  const size_t i = static_cast<size_t>(no);
  if (i < c.blocks.size() && c.blocks[i]) {
    Block* b = c.blocks[i].get();
    if (b != newest) {
      unchain(*b);
      chainNewest(*b);
    }
    return b;
  }
  std::unique_ptr<Block> spare;
  if (!makeRoom(spare)) return nullptr;
  if (i >= c.blocks.size()) c.blocks.resize(i + 1);
  c.blocks[i] = spare ? std::move(spare) : std::make_unique<Block>();
  Block& b = *c.blocks[i];
  b.owner = &c;
  b.no = no;
  b.dlo = b.dhi = 0;
  b.bytes.resize(static_cast<size_t>(kBlock));
  chainNewest(b);
  ++nBlocks;
  if (whole) return &b;
  long start = no * kBlock;
  size_t got = 0;
  if (start < c.disk) {
    size_t want = static_cast<size_t>(std::min(kBlock, c.disk - start));
    got = preadAll(fd, start, b.bytes.data(), want);
    if (got < want) {
      dropBlock(b);
      return nullptr;
    }
  }
  std::fill(b.bytes.begin() + static_cast<long>(got), b.bytes.end(), 0);
  return &b;
}

FileCacheRef fcAttach(int fd, bool emptied) {
  struct stat st;
  if (fstat(fd, &st) != 0) return nullptr;
  for (auto it = caches.begin(); it != caches.end();) {
    FileCacheRef c = it->lock();
    if (!c) {
      it = caches.erase(it);
      continue;
    }
    if (c->dev == st.st_dev && c->ino == st.st_ino) {
      if (emptied) {
        dropAll(*c);
        c->size = c->disk = static_cast<long>(st.st_size);
      }
      return c;
    }
    ++it;
  }
  auto c = std::make_shared<FileCache>();
  c->dev = st.st_dev;
  c->ino = st.st_ino;
  c->size = c->disk = static_cast<long>(st.st_size);
  caches.push_back(c);
  return c;
}

void fcForget(FileCache& c, int fd) {
  if (c.holds > 0) return;
  dropAll(c);
  struct stat st;
  if (fstat(fd, &st) == 0) c.size = c.disk = static_cast<long>(st.st_size);
}

size_t fcRead(FileCache& c, int fd, long offset, void* bytes, size_t n) {
  if (offset < 0 || offset >= c.size) return 0;
  n = std::min(n, static_cast<size_t>(c.size - offset));
  auto* out = static_cast<unsigned char*>(bytes);
  size_t done = 0;
  while (done < n) {
    long pos = offset + static_cast<long>(done);
    long in = pos % kBlock;
    size_t k = std::min(n - done, static_cast<size_t>(kBlock - in));
    Block* b = getBlock(c, fd, pos / kBlock, false);
    if (!b) break;
    std::memcpy(out + done, b->bytes.data() + in, k);
    done += k;
  }
  return done;
}

const unsigned char* fcPeek(FileCache& c, int fd, long offset, size_t n) {
  if (offset < 0 || offset + static_cast<long>(n) > c.size) return nullptr;
  long in = offset % kBlock;
  if (in + static_cast<long>(n) > kBlock) return nullptr;
  Block* b = getBlock(c, fd, offset / kBlock, false);
  return b ? b->bytes.data() + in : nullptr;
}

const unsigned char* fcPeekRecent(const FileCache& c, long offset, size_t n) {
  const Block* b = newest;
  if (!b || b->owner != &c || offset < 0 || offset + static_cast<long>(n) > c.size) return nullptr;
  const long in = offset - b->no * kBlock;
  if (in < 0 || in + static_cast<long>(n) > kBlock) return nullptr;
  return b->bytes.data() + in;
}

// Copies bytes into the blocks of [offset, offset + n) that are cached.
static void updateCached(FileCache& c, long offset, const unsigned char* bytes, size_t n) {
  for (size_t done = 0; done < n;) {
    long pos = offset + static_cast<long>(done);
    long in = pos % kBlock;
    size_t k = std::min(n - done, static_cast<size_t>(kBlock - in));
    size_t no = static_cast<size_t>(pos / kBlock);
    if (no < c.blocks.size() && c.blocks[no]) std::memcpy(c.blocks[no]->bytes.data() + in, bytes + done, k);
    done += k;
  }
}

int fcWrite(FileCache& c, int fd, long offset, const void* bytes, size_t n) {
  if (offset < 0) return -4;
  const auto* in = static_cast<const unsigned char*>(bytes);
  if (c.holds == 0) {
    size_t put = pwriteAll(fd, offset, in, n);
    updateCached(c, offset, in, put);
    long end = offset + static_cast<long>(put);
    c.disk = std::max(c.disk, end);
    c.size = std::max(c.size, end);
    return put < n ? -4 : 0;
  }
  for (size_t done = 0; done < n;) {
    long pos = offset + static_cast<long>(done);
    long at = pos % kBlock;
    size_t k = std::min(n - done, static_cast<size_t>(kBlock - at));
    Block* b = getBlock(c, fd, pos / kBlock, at == 0 && k == static_cast<size_t>(kBlock));
    if (!b) return -4;
    std::memcpy(b->bytes.data() + at, in + done, k);
    long hi = at + static_cast<long>(k);
    if (b->dlo >= b->dhi) {
      b->dlo = at;
      b->dhi = hi;
    } else {
      b->dlo = std::min(b->dlo, at);
      b->dhi = std::max(b->dhi, hi);
    }
    done += k;
    c.size = std::max(c.size, pos + static_cast<long>(k));
  }
  return 0;
}

long fcSize(const FileCache& c) { return c.size; }

int fcTruncate(FileCache& c, int fd, long length) {
  if (length < 0) return -4;
  for (size_t no = static_cast<size_t>(length / kBlock); no < c.blocks.size(); ++no) {
    auto& b = c.blocks[no];
    if (!b) continue;
    long start = b->no * kBlock;
    if (start >= length) {
      dropBlock(*b);
      continue;
    }
    long keep = length - start;
    if (keep >= kBlock) continue;
    std::fill(b->bytes.begin() + keep, b->bytes.end(), 0);
    b->dhi = std::min(b->dhi, keep);
    if (b->dlo >= b->dhi) b->dlo = b->dhi = 0;
  }
  c.size = length;
  if (c.holds > 0 && c.disk <= length) return 0;
  if (ftruncate(fd, static_cast<off_t>(length)) != 0) return -4;
  c.disk = length;
  return 0;
}

void fcHold(FileCache& c, int fd) {
  ++c.holds;
  c.wfd = fd;
}

int fcRelease(FileCache& c) {
  if (c.holds > 0 && --c.holds > 0) return 0;
  int rc = c.failed ? -4 : 0;
  for (auto& b : c.blocks) {  // in file order
    if (b && !writeHeld(*b)) {
      dropBlock(*b);
      rc = -4;
    }
  }
  if (rc == 0 && c.disk < c.size) {  // cut shorter while held, then grown again
    if (ftruncate(c.wfd, static_cast<off_t>(c.size)) == 0)
      c.disk = c.size;
    else
      rc = -4;
  }
  if (rc != 0) c.size = c.disk;  // what did not get there is not in the file
  c.failed = 0;
  c.wfd = -1;
  return rc;
}

long fcMemory() { return static_cast<long>(nBlocks) * kBlock; }
