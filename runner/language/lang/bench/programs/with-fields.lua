-- A loop that reads and writes three fields of each of 100 records (placed
-- as the room's instances), 10,000 times.
local units = {}
for j = 0, 99 do
    local x, y = 64 * (j % 10), 48 * math.floor(j / 10)
    units[j + 1] = {px = x, py = y, vx = x / 64 - 4.5}
end
for k = 1, 10000 do
    for j = 1, #units do
        local u = units[j]
        u.px = u.px + u.vx
        if u.px < 0 then u.vx = -u.vx end
        if u.px > 640 then u.vx = -u.vx end
        u.py = u.py * 0.5 + u.px
    end
end
local s = 0
for j = 1, #units do s = s + units[j].px + units[j].py end
print(string.format("real %.17g", s))
