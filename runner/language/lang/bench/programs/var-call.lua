-- 2,000,000 calls of a function of several statements on locals.
local function scr_mix(a0, a1, a2)
    local p, q, r
    p = a0 * 2 + a1
    q = p % 17
    r = q * a2 - p / 4
    if r < 0 then r = -r end
    return r
end
local s = 0
for i = 0, 2000000 - 1 do s = s + scr_mix(i, 3, 5) end
print(string.format("real %.17g", s))
