-- Fields of records held in an array: 100 records, each moved through a
-- local and then reached through the array, 10,000 passes over all of them.
local a = {}
for i = 0, 100 - 1 do
    a[i] = {x = i * 6, y = i * 4, px = i * 6, py = i * 4, dx = i % 7 - 3.5, dy = i % 5 + 0.25, hp = 100000}
end
for k = 1, 10000 do
    for i = 0, 100 - 1 do
        local u = a[i]
        u.px = u.px + u.dx
        u.py = u.py + u.dy
        if u.px > 640 then u.dx = -u.dx elseif u.px < 0 then u.dx = -u.dx end
        if u.py > 480 then u.py = u.py - 480 end
        a[i].hp = a[i].hp - a[i].dx
    end
end
local s = 0
for i = 0, 100 - 1 do s = s + a[i].px + a[i].py * 1000 + a[i].hp * 1000000 end
print(string.format("real %.17g", s))
