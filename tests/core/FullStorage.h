// A dialog's OK pressed while its settings cannot be stored: the device's storage is full,
// or another program holds the settings file. The dialog must say so once with `message`
// and stay open; the storage has room again, or the settings are free, afterwards.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/base/Faults.h"
#include "platform/kernel/DeviceRoot.h"
#include "platform/testing/UiScript.h"
#include "platform/user/Window.h"

namespace slateway::testing {

inline void OkAndExpectTheBox(platform::testing::DialogDriver& d, const std::u16string& message) {
  platform::testing::UiScript inner;
  inner.ExpectMessageBox(message, IDOK);
  d.Ok();
  EXPECT_EQ(inner.Pending(), 0u);
  EXPECT_TRUE(IsWindow(d.Window())) << "the dialog stays open";
}

inline void OkOnAFullStorage(platform::testing::DialogDriver& d, const std::u16string& message) {
  platform::InjectFault(platform::Fault::FileWrite, 0, 1000);
  OkAndExpectTheBox(d, message);
  platform::ClearFaults();
}

// The lock is taken as a second program mid-write holds it: on a file description of its own.
inline void OkWhileTheSettingsAreHeld(platform::testing::DialogDriver& d, const std::u16string& message) {
  std::filesystem::path lock = platform::MapDevicePath(u"\\Windows\\Registry\\HKEY_CURRENT_USER.reg");
  lock += ".lock";
  const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  OkAndExpectTheBox(d, message);
  ::close(held);
}

}  // namespace slateway::testing
