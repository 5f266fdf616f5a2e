// Lua 5.4 as zdr-lua-bench's yardstick (see LuaPeer.inc).
#include <lua5.4/lauxlib.h>
#include <lua5.4/lua.h>
#include <lua5.4/lualib.h>

#define LUA_PEER_NAMESPACE lua54
#define LUA_PEER_OBJECT kLua54
#define LUA_PEER_LIBRARY "liblua5.4.so.0"
#define LUA_PEER_NAME "Lua 5.4"
#include "LuaPeer.inc"
