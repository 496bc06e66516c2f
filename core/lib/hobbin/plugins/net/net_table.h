// The net plug-in's Network table and the end of its state.
#pragma once

namespace Ivra::net {

void connect_network(void** table);
// Closes every socket and destroys the io_context, when the table's shutdown did not.
void end();

}  // namespace Ivra::net
