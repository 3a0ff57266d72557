#pragma once
// The port kavira-server listens on by default, and the port of the client's default server
// list (the server.port setting), so the two always meet.
namespace kavira {

inline constexpr int kDefaultServerPort = 31107;

}  // namespace kavira
