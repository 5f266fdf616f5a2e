print(load("\27Lua\82\0"), getmetatable(obj).__index(Kavex, "x"))
