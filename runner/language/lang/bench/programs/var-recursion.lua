-- A recursive function that copies its three arguments into locals first,
-- 30 levels deep.
local function scr_walk(a0, a1, a2)
    local n, h, v
    n = a0
    h = a1
    v = a2
    if n < 2 then return h + v end
    return scr_walk(n - 1, h + 1, v) + scr_walk(n - 2, h, v + 1)
end
print(string.format("real %.17g", scr_walk(30, 0, 0)))
