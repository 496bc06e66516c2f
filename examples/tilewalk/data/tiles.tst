# The sample's tiles, one row of five cells of tiles.png: ids 0 clear, 1 grass, 2 stone, 3 water,
# 4 sand; the group's flags after its size: grass and sand are open, stone and water refuse the
# hero from every side.
terrain { image tiles.png group < 5 1 none none all all none > }
