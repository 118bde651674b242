// The entry points of an earlier revision's core, built by
// scripts/bench.sh --against into a module of its own (against_core.cpp)
// and loaded by the benchmark, so that both revisions' Simulation::step are
// timed in one process. The module keeps every symbol of that core to
// itself; only these, with C names, are visible.
#pragma once

extern "C" {
// A Simulation of that revision, after its own reset.
void* morvaneAgainstCreate();
// Puts the given state into it: size x size row-major cells of each grid,
// and the rates. size must be the revision's grid size.
void morvaneAgainstLoad(void* simulation, int size, float f, float k, float ru, float rv, const float* u,
                        const float* uNext, const float* v, const float* vNext);
// One sub-step of that revision: its Simulation::step.
void morvaneAgainstStep(void* simulation);
// Where that revision can run step with its widest kernel capped at the
// named one, and this CPU runs that kernel: a handle to it; otherwise null.
const void* morvaneAgainstCapped(const char* widest);
// One sub-step of that revision with the kernel of such a handle.
void morvaneAgainstStepCapped(void* simulation, const void* variant);
// Its current u and v, size x size row-major cells each.
const float* morvaneAgainstU(const void* simulation);
const float* morvaneAgainstV(const void* simulation);
}
