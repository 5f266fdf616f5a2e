-- A local array: 1,000 elements filled once and summed 3,000 times.
local a = {}
for i = 0, 1000 - 1 do a[i] = i * 3 end
local s = 0
for k = 1, 3000 do
    for i = 0, 1000 - 1 do s = s + a[i] end
end
print(string.format("real %.17g", s))
