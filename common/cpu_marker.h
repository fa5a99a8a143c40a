// The CPU-model marker "norvelbjb.txt" in the data dir (12, or 9 on a
// Cortex-A55), kept by the input-method process and the data manager alike.
#pragma once

// Writes the marker once: when "norvelbjb.txt" already holds a byte nothing
// happens; otherwise "cpuxx0.txt" is filled from "lscpu |grep 'Model name'"
// when missing and the marker is derived from it.
void getmrzh();
