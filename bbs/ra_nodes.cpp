// USERON.BBS: one 214-byte status record per node, node 1 first.
#include "bbs/ra_unit.h"

#include "platform/files/file_record.h"

bool ReadNodeStatus(std::uint8_t node, NodeStatusRecord& record) {
  record = NodeStatusRecord{};
  if (node == 0) return false;
  FileRecord f;
  if (!FileOpen(f, RaDir + "USERON.BBS", 0x40)) return false;
  bool ok = false;
  std::uint32_t start = static_cast<std::uint32_t>(node - 1) * kNodeStatusSize;
  // Node 2 starts at byte 214 and needs a file of at least 428 bytes.
  if (FileSize(f) >= start + kNodeStatusSize && FileSeek(f, start)) {
    std::uint16_t done = 0;
    ok = FileRead(f, record.Raw.data(), kNodeStatusSize, done) && done == kNodeStatusSize;
    // A short read may leave part of a record behind; every false comes with zeros.
    if (!ok) record = NodeStatusRecord{};
  }
  FileClose(f);
  return ok;
}
