// The index queue borrows its workers from the program's pool and gives
// them back when it ends, so the next load's queue finds them there.
#include <gtest/gtest.h>

#include "lib/result.h"
#include "lib/threadpool.h"
#include "text/indexqueue.h"

TEST(IndexQueue, ItsWorkersComeFromTheProgramsPoolAndGoBackToIt) {
  int32_t alive = 0;
  for (int load = 0; load < 3; load++) {
    IndexQueue queue;
    ASSERT_TRUE(queue.begin(3));
    EXPECT_TRUE(queue.isActive());
    EXPECT_EQ(queue.workers.running(), 3);
    EXPECT_EQ(queue.end(), RESULT_DONE);   // nothing was handed over
    EXPECT_FALSE(queue.isActive());
    EXPECT_EQ(queue.workers.running(), 0);
    EXPECT_GE(programThreads.idle(), 3);
    if (load == 0) alive = programThreads.alive();
    EXPECT_EQ(programThreads.alive(), alive);   // the same threads serve every load
  }
}
