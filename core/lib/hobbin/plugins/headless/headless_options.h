// The headless plug-in's options: the Dov file that the setting "headless" names (no file,
// or no setting, leaves every option at its default). Keys:
//   journal   path of the journal file (headless_journal.h); none: no journal
//   refuse    list of service tags whose initialize answers false
//   webdelays object: address -> milliseconds that a request to it takes
//   audio     object: channels, the channel count (16)
//   input     object: the scripted input and its timings (headless_input_state.h)
//   localname the name the network service reports ("headless")
// Services may read keys of their own from options().
#pragma once

#include <string>

#include "dov_value.h"

namespace Ivra::headless {

// Called by every service's initialize entry: the first call reads the options and opens
// the journal; later ones do nothing until reset_options().
void load_options(const cDovValue& settings);
void reset_options();
const cDovValue& options();

// Whether the option "refuse" names tag.
bool refuses(const std::string& tag);

}  // namespace Ivra::headless
