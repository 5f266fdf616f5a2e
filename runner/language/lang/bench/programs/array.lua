-- Filling and summing an array of 30,000 elements, 200 times over.
s = 0
a = {}
for k = 1, 200 do
    for i = 0, 30000 - 1 do a[i] = i * 3 end
    for i = 0, 30000 - 1 do s = s + a[i] end
end
print(string.format("real %.17g", s))
