-- A while loop of 20 million passes.
i = 0
s = 0
while i < 20000000 do s = s + i; i = i + 1 end
print(string.format("real %.17g", s))
