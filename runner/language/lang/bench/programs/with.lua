-- A loop over 100 records, 100,000 times.
local units = {}
for j = 1, 100 do units[j] = {n = 0} end
for k = 1, 100000 do
    for j = 1, #units do
        local u = units[j]
        u.n = u.n + 1
    end
end
local s = 0
for j = 1, #units do s = s + units[j].n end
print(string.format("real %.17g", s))
