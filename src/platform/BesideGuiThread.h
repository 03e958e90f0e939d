#pragma once

#include <future>
#include <utility>

namespace chatdesk {

// Keeps the calling thread off processor `cpu` while another processor is open to it. A new
// thread often starts on its parent's processor and is moved only later, if at all: the font
// threads of start-up took turns with the GUI thread there instead of running beside it.
void keepOffProcessor(int cpu);

// The processor the calling thread runs on now, or -1 when the system does not say.
int currentProcessor();

// Runs `work` on a thread of its own, on another processor than the one the calling (GUI)
// thread is on when this is called; its result is the future's.
template <class Work> auto startBesideGuiThread(Work work) {
    return std::async(std::launch::async,
                      [processor = currentProcessor(), work = std::move(work)]() mutable {
                          keepOffProcessor(processor);
                          return work();
                      });
}

} // namespace chatdesk
