#pragma once

// How long a test waits for an event before it gives up. The cap matters only
// when the test fails: on a loaded two-core machine a reply that takes a few
// milliseconds on an idle one may take seconds, so every wait for an event uses
// this cap and no test waits for a pause to elapse.
struct TestWait {
    static constexpr int Ms = 60000;
};
