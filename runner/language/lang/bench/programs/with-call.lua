-- A loop over 100 records (placed as the room's instances) that calls a
-- function for each in a condition and stores two fields, 10,000 times.
local function scr_clamp(v, low, high)
    if v < low then return low end
    if v > high then return high end
    return v
end
local units = {}
for j = 0, 99 do
    local x, y = 64 * (j % 10), 48 * math.floor(j / 10)
    units[j + 1] = {hp = 100, d = x / 64 + y / 48}
end
for k = 1, 10000 do
    for j = 1, #units do
        local u = units[j]
        if scr_clamp(u.d, 10, 90) < 50 then u.hp = u.hp - 1; u.d = u.d + 3 else u.hp = u.hp + 1; u.d = u.d - 7 end
    end
end
local s = 0
for j = 1, #units do s = s + units[j].hp + units[j].d end
print(string.format("real %.17g", s))
