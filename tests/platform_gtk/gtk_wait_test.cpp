// Waiting on the GTK backend while another thread may wake it: a wake is never slept through,
// whenever it comes.
#include "gtk_fixture.h"
#include "platform/backend/backend.h"
#include "platform/user/user_internal.h"

namespace kestrune_test {
namespace {

class GtkWaitTest : public GtkBackendTest {};

// A wake that came before the wait began (a worker's SetEvent just after the waiting thread
// looked at its event) ends the wait at once, not at its deadline.
TEST_F(GtkWaitTest, AWakeJustBeforeTheWaitEndsIt) {
  PumpFor(100);  // nothing left over from the windows of earlier tests
  platform::Backend& backend = platform::CurrentBackend();
  backend.Wake();
  const int64_t deadline = platform::NowMs() + 10000;
  backend.WaitForEvents(deadline);
  EXPECT_LT(platform::NowMs(), deadline) << "the wait slept through the wake to its deadline";
}

}  // namespace
}  // namespace kestrune_test
