-- 2,000,000 calls of a three-line function.
local function scr_clamp(v, low, high)
    if v < low then return low end
    if v > high then return high end
    return v
end
local s = 0
for i = 0, 2000000 - 1 do s = s + scr_clamp(i % 100, 10, 90) end
print(string.format("real %.17g", s))
