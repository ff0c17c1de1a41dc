#pragma once

#include <vector>

#include "monitor/parameter_set.h"
#include "monitor/write_jobs.h"

namespace velkor::backup {

// The controller a set is written to: the steps are those of its model code, whatever set the
// buffer holds (a broadcast writes the selected controller's steps to every controller).
struct DownloadTarget {
  int modelCode = 0;
  int firmware = 0;
  int optionWord = 0;  // model code 6: bit 1 set when a remote SV input is fitted
};

// The number of steps a download to this controller counts: 21, 99 or 27 for model codes 0, 1
// and 2; 108 for model code 6, 138 from firmware 2.50 on.
int downloadStepCount(const DownloadTarget& target);

// The writes that put a parameter set into a controller, in order, each with the factory unlock
// before it where the register needs one. Steps the model's rules leave out are not in the
// list, and a model code 6 set never has words written that it does not hold.
std::vector<monitor::WriteStep> downloadSteps(const monitor::ParameterSet& set,
                                              const DownloadTarget& target);

}  // namespace velkor::backup
