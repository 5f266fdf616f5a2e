-- A counting loop on locals: 30 million additions.
local s = 0
for i = 0, 30000000 - 1 do s = s + i * 2 - 1 end
print(string.format("real %.17g", s))
