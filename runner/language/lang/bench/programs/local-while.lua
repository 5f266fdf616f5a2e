-- A while loop on locals with a branch: 20 million passes.
local n, s = 0, 0
while n < 20000000 do
    if n % 3 == 0 then s = s + n else s = s - 1 end
    n = n + 1
end
print(string.format("real %.17g", s))
