/*
 * Plain forwards to the drop-file table and the session, with no state of their own.
 */
#include "liner/door_link.h"

#include "kernel/drop_file.h"
#include "kernel/session.h"

void SetLinerActivity(std::string_view text) { DropFile.SetActivity(text); }

std::string CallerAuthorName(bool useHandle) {
  return useHandle ? Session.Handle.str() : Session.RealName.str();
}

std::string ReturnToText() { return DropFile.ReturnToText(); }
