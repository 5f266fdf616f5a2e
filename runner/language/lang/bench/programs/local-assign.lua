-- One assignment a pass: r = i, 20 million times.
local r = 0
for i = 0, 20000000 - 1 do r = i end
print(string.format("real %.17g", r))
