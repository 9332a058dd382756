// What a Windows test needs of the machine: another program's handle on a file, a drive letter
// and a port that the machine lacks, a port that it has.
#pragma once

#include <windows.h>

#include <string>

namespace quorlist::testing {

// Another program's handle on a file, opened (created when missing) with the sharing it chooses.
class Holder {
 public:
  Holder(const std::string& path, DWORD access, DWORD sharing);
  ~Holder() { release(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release();
  void append(const std::string& bytes);

 private:
  HANDLE handle_;
};

// A port that this machine has for as long as the object lives: COM7, defined as the null
// device, so that nothing waits or answers on it.
class PortThere {
 public:
  PortThere();
  ~PortThere();
  PortThere(const PortThere&) = delete;
  PortThere& operator=(const PortThere&) = delete;
  bool defined() const { return defined_; }

 private:
  bool defined_;
};

// A drive ("Q:") that names no drive of this machine; empty when every letter is taken.
std::string missingDrive();

// A port name ("COM9") that this machine does not define; empty when it defines them all.
std::string missingPort();

}  // namespace quorlist::testing
