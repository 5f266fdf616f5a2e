// Lua 5.2 as zdr-lua-bench's yardstick (see LuaPeer.inc).
#include <lua5.2/lauxlib.h>
#include <lua5.2/lua.h>
#include <lua5.2/lualib.h>

#define LUA_PEER_NAMESPACE lua52
#define LUA_PEER_OBJECT kLua52
#define LUA_PEER_LIBRARY "liblua5.2.so.0"
#define LUA_PEER_NAME "Lua 5.2"
#include "LuaPeer.inc"
